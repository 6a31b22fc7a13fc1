// NPC_Controller_3: a crew member that hands the player over to the lab: talked to, it asks the
// samples counter on its object to transfer the player, then converses; plays "talk" and
// "standing_idle_fixed", and turns about the vertical only.
#pragma once

#include "game/crew/crew_member.h"

namespace game {

class NPC_Controller_3 : public CrewMember {
public:
    void genericInteract() override { handOverThenConverse(); }

    static void reflect(pel::Reflector<NPC_Controller_3>& r);

protected:
    void onStartTalking() override;
    void onBackToGreeting() override;
};

}
