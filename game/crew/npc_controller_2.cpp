// NPC_Controller_2: clips and registration.
#include "game/crew/npc_controller_2.h"

namespace game {

// Switches clips by name as the conversation hooks are called, and registers the inherited field
// groups around the_player, with the operations last.
void NPC_Controller_2::onStartTalking() { AnimComponent->play("talk"); }

void NPC_Controller_2::onBackToGreeting() { AnimComponent->play("stand"); }

void NPC_Controller_2::reflect(pel::Reflector<NPC_Controller_2>& r)
{
    reflectUpToAnimation(r, true);
    reflectFromPlayer(r, true);
    r.field("the_player", &NPC_Controller_2::the_player);
    reflectOperations(r);
}

PELAGORA_COMPONENT(NPC_Controller_2);

}
