// The box, sphere and capsule colliders.
#pragma once

#include "engine/physics/collider.h"

namespace pel {

// Declares three colliders whose dimensions are plain public fields, which reflect registers after
// those of the Collider base. Assigning a field checks nothing and notifies nobody: shape and
// problem read whatever the fields hold when they are called. The defaults pass problem as they
// stand, so a collider with no values set is already usable.
class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    Vec3 center{0, 0, 0};

    static void reflect(Reflector<BoxCollider>& r)
    {
        r.base<Collider>().field("size", &BoxCollider::size).field("center", &BoxCollider::center);
    }
    ColliderShape shape() const override;

protected:
    std::string problem() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    Vec3 center{0, 0, 0};

    static void reflect(Reflector<SphereCollider>& r)
    {
        r.base<Collider>().field("radius", &SphereCollider::radius).field("center", &SphereCollider::center);
    }
    ColliderShape shape() const override;

protected:
    std::string problem() const override;
};

class CapsuleCollider : public Collider {
public:
    // With the defaults, the two caps take 0.5 each of the height of 2, leaving a straight middle
    // part of length 1.
    float radius = 0.5f;
    // The whole length, caps included.
    float height = 2;
    // The long axis: 0 x, 1 y, 2 z.
    int direction = 1;
    Vec3 center{0, 0, 0};

    static void reflect(Reflector<CapsuleCollider>& r)
    {
        r.base<Collider>()
            .field("radius", &CapsuleCollider::radius)
            .field("height", &CapsuleCollider::height)
            .field("direction", &CapsuleCollider::direction)
            .field("center", &CapsuleCollider::center);
    }
    ColliderShape shape() const override;

protected:
    std::string problem() const override;
};

}
