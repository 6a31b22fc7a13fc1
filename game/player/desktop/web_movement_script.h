// Web_MovementScript: walks the desktop body with its character controller, with its own simple
// gravity (per-frame vertical speed, never reset on landing) and a jump accepted at any time.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/input/action_reference.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/reflection.h"

namespace game {

class Web_MovementScript : public pel::Behaviour {
public:
    // Metres per second per input unit.
    float moveSpeedMultiplier = 1;
    // Change of the vertical speed (metres per frame) per second.
    float gravitationalAcceleration = 0.0981f;
    float jumpVelocity = 0.05f;
    pel::Ref<pel::CharacterController> controller;
    // Metres per frame: a displacement applied every step as it stands.
    pel::Vec3 velocity{0, 0, 0};
    // x: strafe right, y: forward.
    pel::InputActionReference moveInput2D;
    pel::InputActionReference jumpInput;

    // The movement step, called by the playing state.
    void MoveUpdate();

    static void reflect(pel::Reflector<Web_MovementScript>& r);
};

}
