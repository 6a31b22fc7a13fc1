// Moving the player: both rigs go to the same place, with the desktop player's character
// controller switched off for the move so that it does not pull its object back.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/character_controller.h"

namespace game {

// Either rig may be missing (a scene without a VR rig); the other one still moves.
void moveBothRigs(pel::GameObject* vrRig, pel::CharacterController* webPlayer, const pel::Vec3& position);

}
