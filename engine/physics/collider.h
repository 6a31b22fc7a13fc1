// Collider: the base of the box, sphere, capsule and mesh colliders. A collider is a solid part of
// its rigid body (the nearest one above it, or on its own object), a fixed obstacle when it has no
// body, or a trigger volume that reports what enters, stays in and leaves it. With charactersOnly
// it stops character controllers alone (bodies, ray casts and trigger volumes pass through it) and
// is nothing to stand on: a character landing on it slides off, away from its middle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/scene/reflection.h"

namespace pel {

class Rigidbody;
namespace detail {
class WorldState;
}

// What a collider is, in its object's own units (the object's scale is applied on top).
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    float radius = 0.5f;
    // Capsules: the whole length, caps included, along axis 0 (x), 1 (y) or 2 (z).
    float height = 2;
    int axis = 1;
    const std::vector<Vec3>* vertices = nullptr;
    const std::vector<std::uint32_t>* indices = nullptr;
    // Bumped when a mesh's triangles change, so the world rebuilds the shape.
    std::uint32_t meshVersion = 0;
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Behaviour {
public:
    bool isTrigger = false;
    bool charactersOnly = false;

    static void reflect(Reflector<Collider>& r)
    {
        r.field("isTrigger", &Collider::isTrigger).field("charactersOnly", &Collider::charactersOnly);
    }

    ~Collider() override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    virtual ColliderShape shape() const = 0;
    // The rigid body this collider moves with, or null.
    Rigidbody* attachedRigidbody() const;
    // Refused at load for a bad size; it never joins the world.
    bool isRefused() const { return refused_; }

protected:
    // What is wrong with the current fields ("size must be above zero ..."), or empty.
    virtual std::string problem() const = 0;

private:
    friend class detail::WorldState;
    bool registered_ = false;
    bool refused_ = false;
    // Where the world put it: its own Bullet object, or a part of a body's compound.
    int entry_ = -1;
    int bodyEntry_ = -1;
    bool placed_ = false;
    ColliderShape appliedShape_;
    Vec3 appliedScale_{1, 1, 1};
    bool appliedTrigger_ = false;
    bool appliedCharactersOnly_ = false;
};

}
