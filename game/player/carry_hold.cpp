// Holding a carried body: a sweep toward the hold point, then a slide along what stopped it.
#include "game/player/carry_hold.h"

#include <algorithm>

#include "engine/physics/physics.h"

namespace game {
namespace {

// A body stopped by a surface stays this far off it, so the next sweep starts clear of it.
constexpr float gap = 0.01f;
// One straight move and one slide along the surface met.
constexpr int moves = 2;

}

float holdBodyAt(pel::Rigidbody& body, const pel::Vec3& from, const pel::Vec3& target, const pel::Quat& rotation)
{
    pel::Vec3 at = from;
    pel::Vec3 goal = target;
    for (int i = 0; i < moves; ++i) {
        pel::Vec3 way = goal - at;
        float length = glm::length(way);
        if (length < 1e-5f) break;
        float fraction = 1;
        pel::Vec3 normal;
        if (!pel::Physics::sweep(body, at, goal, rotation, fraction, normal)) {
            at = goal;
            break;
        }
        at += way / length * std::max(0.0f, fraction * length - gap);
        pel::Vec3 rest = goal - at;
        goal = at + rest - normal * glm::dot(rest, normal);
    }
    // At rest where it is put: a carried crate shoves nothing it comes to rest against.
    body.teleport(at, rotation);
    return glm::distance(at, target);
}

}
