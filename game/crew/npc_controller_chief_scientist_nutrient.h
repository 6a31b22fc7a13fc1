// NPC_Controller_ChiefScientistNutrient: hands over to the lab like NPC_Controller_3 and plays no
// clip at all.
#pragma once

#include "game/crew/crew_member.h"

namespace game {

class NPC_Controller_ChiefScientistNutrient : public CrewMember {
public:
    void genericInteract() override { handOverThenConverse(); }

    static void reflect(pel::Reflector<NPC_Controller_ChiefScientistNutrient>& r);
};

}
