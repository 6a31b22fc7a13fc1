// ConstantGravity: a simple move at zero speed every frame, which only falls.
#include "game/player/vr/constant_gravity.h"

namespace game {

void ConstantGravity::update() { characterController->simpleMove(pel::Vec3(0, 0, 0)); }

PELAGORA_COMPONENT(ConstantGravity);

}
