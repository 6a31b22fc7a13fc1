// NPC_Controller_BubbleScientist: the talking flag and registration.
#include "game/crew/npc_controller_bubble_scientist.h"

namespace game {

// The two conversation hooks set and clear a single animator flag, so its name has to stay
// identical in both or the talking state would not end; reflect places animator between the two
// inherited field groups.
void NPC_Controller_BubbleScientist::onStartTalking() { animator->setBool("isTalking", true); }

void NPC_Controller_BubbleScientist::onBackToGreeting() { animator->setBool("isTalking", false); }

void NPC_Controller_BubbleScientist::reflect(pel::Reflector<NPC_Controller_BubbleScientist>& r)
{
    reflectUpToAnimation(r, true);
    r.field("animator", &NPC_Controller_BubbleScientist::animator);
    reflectFromPlayer(r, true);
    r.field("the_player", &NPC_Controller_BubbleScientist::the_player);
    reflectOperations(r);
}

PELAGORA_COMPONENT(NPC_Controller_BubbleScientist);

}
