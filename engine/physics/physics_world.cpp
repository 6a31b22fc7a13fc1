// PhysicsWorld: the scene service in front of the private world state.
#include "engine/physics/physics_world.h"

#include "engine/physics/detail/world_state.h"

namespace pel {

// Owns one scene's WorldState and forwards steps and ray casts to it, with the world itself kept
// as a service that the scene can find again.
PhysicsWorld::PhysicsWorld() : state_(std::make_unique<detail::WorldState>()) {}

// Defined here because destroying the unique_ptr needs the complete WorldState, which the header
// only forward-declares.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::of(Scene& scene)
{
    if (auto* world = scene.service<PhysicsWorld>()) return *world;
    return scene.addService<PhysicsWorld>();
}

void PhysicsWorld::step(float seconds) { state_->step(seconds); }

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit)
{
    return state_->raycast(origin, direction, maxDistance, hit);
}

}
