// NPC_Controller_BubbleScientist: hands over to the lab like NPC_Controller_3, but talks through
// its animation controller's "isTalking" flag instead of clips.
#pragma once

#include "engine/anim/animator.h"
#include "game/crew/crew_member.h"

namespace game {

class NPC_Controller_BubbleScientist : public CrewMember {
public:
    pel::Ref<pel::Animator> animator;

    void genericInteract() override { handOverThenConverse(); }

    static void reflect(pel::Reflector<NPC_Controller_BubbleScientist>& r);

protected:
    void onStartTalking() override;
    void onBackToGreeting() override;
};

}
