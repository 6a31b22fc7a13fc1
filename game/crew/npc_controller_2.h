// NPC_Controller_2: the crew member the desktop chat state talks to; plays "talk" on starting to
// talk and "stand" on returning to the greeting, and tilts toward the player's head as it turns.
#pragma once

#include "game/crew/crew_member.h"

namespace game {

class NPC_Controller_2 : public CrewMember {
public:
    static void reflect(pel::Reflector<NPC_Controller_2>& r);

protected:
    void onStartTalking() override;
    void onBackToGreeting() override;
    bool staysUpright() const override { return false; }
};

}
