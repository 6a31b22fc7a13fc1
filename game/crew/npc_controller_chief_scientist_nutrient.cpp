// NPC_Controller_ChiefScientistNutrient: registration.
#include "game/crew/npc_controller_chief_scientist_nutrient.h"

namespace game {

// Adds no behaviour beyond registration: the_player is listed between the inherited player fields
// and the operations, and the conversation hooks stay as inherited.
void NPC_Controller_ChiefScientistNutrient::reflect(pel::Reflector<NPC_Controller_ChiefScientistNutrient>& r)
{
    reflectUpToAnimation(r, true);
    reflectFromPlayer(r, true);
    r.field("the_player", &NPC_Controller_ChiefScientistNutrient::the_player);
    reflectOperations(r);
}

PELAGORA_COMPONENT(NPC_Controller_ChiefScientistNutrient);

}
