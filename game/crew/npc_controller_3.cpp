// NPC_Controller_3: clips and registration.
#include "game/crew/npc_controller_3.h"

namespace game {

// The two conversation hooks each start a clip by name on AnimComponent, while reflect lists
// inherited fields, then the_player, then the operations.
void NPC_Controller_3::onStartTalking() { AnimComponent->play("talk"); }

void NPC_Controller_3::onBackToGreeting() { AnimComponent->play("standing_idle_fixed"); }

void NPC_Controller_3::reflect(pel::Reflector<NPC_Controller_3>& r)
{
    reflectUpToAnimation(r, true);
    reflectFromPlayer(r, true);
    r.field("the_player", &NPC_Controller_3::the_player);
    reflectOperations(r);
}

PELAGORA_COMPONENT(NPC_Controller_3);

}
