// PhysicsSystem: a physics world per scene, stepped by exactly the fixed step.
#include "engine/physics/physics_system.h"

#include "engine/core/time.h"
#include "engine/physics/physics_world.h"

namespace pel {

void PhysicsSystem::sceneCreated(Scene& scene) { PhysicsWorld::of(scene); }

void PhysicsSystem::fixedStep(Scene& scene) { PhysicsWorld::of(scene).step(Time::fixedDeltaTime()); }

PELAGORA_SYSTEM(PhysicsSystem);

}
