// Web_MovementScript: a walk, then the vertical speed, then the jump for the next step.
#include "game/player/desktop/web_movement_script.h"

#include "engine/core/time.h"

namespace game {

// Moves the character controller twice a step: first a walk along the object's own right and
// forward axes, scaled by frame time, then the stored velocity as a plain displacement. The
// vertical speed persists between calls in velocity.y.
void Web_MovementScript::MoveUpdate()
{
    pel::Vec2 move = moveInput2D->readValue<pel::Vec2>();
    float dt = pel::Time::deltaTime();
    const pel::Transform& t = transform();
    controller->move((move.x * t.right() + move.y * t.forward()) * moveSpeedMultiplier * dt);
    velocity.y -= gravitationalAcceleration * dt;
    controller->move(velocity);
    // Set after the vertical move, so the next step is the first to rise, less its own gravity:
    // with the defaults and a 0.02 s step, 0.05 - 0.001962 = 0.048038 metres.
    if (jumpInput->wasPerformedThisFrame()) velocity.y = jumpVelocity;
}

void Web_MovementScript::reflect(pel::Reflector<Web_MovementScript>& r)
{
    r.field("moveSpeedMultiplier", &Web_MovementScript::moveSpeedMultiplier)
        .field("gravitationalAcceleration", &Web_MovementScript::gravitationalAcceleration)
        .field("jumpVelocity", &Web_MovementScript::jumpVelocity)
        .field("controller", &Web_MovementScript::controller)
        .field("velocity", &Web_MovementScript::velocity)
        .field("moveInput2D", &Web_MovementScript::moveInput2D)
        .field("jumpInput", &Web_MovementScript::jumpInput)
        .operation("MoveUpdate", &Web_MovementScript::MoveUpdate);
}

PELAGORA_COMPONENT(Web_MovementScript);

}
