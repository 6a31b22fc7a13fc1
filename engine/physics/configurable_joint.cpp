// ConfigurableJoint: joining and leaving the world; the constraint itself is the world's.
#include "engine/physics/configurable_joint.h"

#include "engine/core/scene.h"
#include "engine/physics/detail/world_state.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace pel {

// Hands the joint to the scene's physics world when it is enabled and takes it back when it is
// disabled, or on destruction if it is still registered.
ConfigurableJoint::~ConfigurableJoint()
{
    if (registered_)
        if (auto* world = gameObject().scene().service<PhysicsWorld>()) world->state().removeJoint(*this);
}

void ConfigurableJoint::onEnable() { PhysicsWorld::of(gameObject().scene()).state().addJoint(*this); }

void ConfigurableJoint::onDisable()
{
    // With no physics world in the scene there is nothing to leave.
    if (auto* world = gameObject().scene().service<PhysicsWorld>()) world->state().removeJoint(*this);
}

PELAGORA_COMPONENT(ConfigurableJoint);

}
