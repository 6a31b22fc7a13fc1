// Physics queries of the active scene: ray casts, body sweeps and gravity.
#pragma once

#include "engine/core/math.h"

namespace pel {

class Scene;
class GameObject;
class Collider;
class Rigidbody;
class CharacterController;

struct RaycastHit {
    // The object that owns what was hit: the rigid body's object, else the collider's own.
    GameObject* gameObject = nullptr;
    // What was hit exactly (one of the two; a character controller's capsule has no collider).
    Collider* collider = nullptr;
    CharacterController* controller = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
};

class Physics {
public:
    // The first solid thing along the ray within maxDistance; trigger volumes are ignored, and so
    // is anything the ray starts inside of.
    static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit);
    static bool raycast(Scene& scene, const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit);
    // Sweeps the body's solid shape, held at `rotation`, from `from` to `to`: true when it would meet
    // something solid on the way, with the fraction of the way it gets (0 to 1) and the surface's
    // normal. Its own parts, trigger volumes and characters are passed through, and so is what
    // it moves away from or only slides along. False for a body outside the world.
    static bool sweep(const Rigidbody& body, const Vec3& from, const Vec3& to, const Quat& rotation, float& fraction, Vec3& normal);

    static Vec3 gravity() { return gravity_; }
    static void setGravity(const Vec3& gravity) { gravity_ = gravity; }

private:
    static inline Vec3 gravity_{0, -9.81f, 0};
};

}
