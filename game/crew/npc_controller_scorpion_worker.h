// NPC_Controller_ScorpionWorker: the crane operator who takes the Niskin bottles. It greets and faces
// the player but never converses (no talk button, interactions do nothing), and its bubble changes
// text only while masterTalkSwitch is on, which the bottle hand-over turns off and on again.
#pragma once

#include "game/crew/crew_member.h"

namespace game {

class NPC_Controller_ScorpionWorker : public CrewMember {
public:
    // Read by no behaviour.
    pel::Ref<pel::GameObject> playerReference;
    bool masterTalkSwitch = true;

    void start() override;
    void update() override;

    void genericInteract() override {}
    void updateDialogue(const std::string& newText) override;

    static void reflect(pel::Reflector<NPC_Controller_ScorpionWorker>& r);

protected:
    bool hasTalkButton() const override { return false; }
};

}
