// Physics queries on the active scene's world.
#include "engine/physics/physics.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/detail/world_state.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace pel {

// Answers ray and sweep queries by looking up a scene's PhysicsWorld and passing the call on. The
// lookup does not make a world: with no active scene, or no world in it, the answer is false and
// the output arguments stay as they were.
bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit)
{
    Scene* scene = Scene::active();
    return scene && raycast(*scene, origin, direction, maxDistance, hit);
}

bool Physics::raycast(Scene& scene, const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit)
{
    auto* world = scene.service<PhysicsWorld>();
    return world && world->raycast(origin, direction, maxDistance, hit);
}

bool Physics::sweep(const Rigidbody& body, const Vec3& from, const Vec3& to, const Quat& rotation, float& fraction, Vec3& normal)
{
    // The body's own scene is used, so a sweep does not depend on which scene is active.
    auto* world = body.gameObject().scene().service<PhysicsWorld>();
    return world && world->state().sweepBody(body, from, to, rotation, fraction, normal);
}

}
