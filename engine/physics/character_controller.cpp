// CharacterController: refusing a bad capsule at load, joining the world, and the two moves.
#include "engine/physics/character_controller.h"

#include <cmath>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/detail/world_state.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace pel {

// A controller that never joined the world has nothing to undo. The service is checked for null
// because the world may no longer be there when the controller is destroyed.
CharacterController::~CharacterController()
{
    if (registered_)
        if (auto* world = gameObject().scene().service<PhysicsWorld>()) world->state().removeController(*this);
}

void CharacterController::awake()
{
    std::ostringstream why;
    // Written as !(radius > 0) and not radius <= 0 so that NaN is refused too; isfinite then
    // catches infinity. Only the first problem found is reported.
    if (!(radius > 0) || !std::isfinite(radius)) why << "radius must be above zero (it is " << radius << ")";
    else if (!(height > 0) || !std::isfinite(height)) why << "height must be above zero (it is " << height << ")";
    if (why.str().empty()) return;
    refused_ = true;
    logLine("CharacterController on ", gameObject().path(), ": ", why.str(), "; the controller is left out");
}

void CharacterController::onEnable()
{
    if (!refused_) PhysicsWorld::of(gameObject().scene()).state().addController(*this);
}

void CharacterController::onDisable()
{
    if (auto* world = gameObject().scene().service<PhysicsWorld>()) world->state().removeController(*this);
}

// A controller that is not in the world, for example one refused by awake, stays where it is and
// reports no contact.
int CharacterController::move(const Vec3& displacement)
{
    if (!registered_) return collidedNone;
    return gameObject().scene().service<PhysicsWorld>()->state().moveController(*this, displacement);
}

// speed is per second and its y is ignored, as the vertical part comes from gravity. With gravity
// -10 and a dt of 0.1, fallSpeed_ goes to -1 and the step down is 0.1; still airborne, the next
// step is 0.2.
bool CharacterController::simpleMove(const Vec3& speed)
{
    if (!registered_) return false;
    float dt = Time::deltaTime();
    // Reset before gravity is added, so a grounded controller still moves slightly downward in
    // each call.
    if (isGrounded()) fallSpeed_ = 0;
    fallSpeed_ += Physics::gravity().y * dt;
    move(Vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    return isGrounded();
}

PELAGORA_COMPONENT(CharacterController);

}
