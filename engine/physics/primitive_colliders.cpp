// The box, sphere and capsule colliders: their shapes and what makes a size unusable.
#include "engine/physics/primitive_colliders.h"

#include <cmath>
#include <sstream>

namespace pel {
namespace {

// Turns the fields of the box, sphere and capsule colliders into the common ColliderShape, and
// puts into words why a size cannot be used. The shape methods copy the current values without
// checking them; problem does the checking, and an empty text means it found nothing wrong. Sizes
// share one test, which turns down zero, negatives and infinity, and also NaN, because NaN > 0 is
// false.
bool positive(float v) { return v > 0 && std::isfinite(v); }

std::string describe(const Vec3& v)
{
    std::ostringstream out;
    out << v.x << ", " << v.y << ", " << v.z;
    return out.str();
}

}

ColliderShape BoxCollider::shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size;
    s.center = center;
    return s;
}

std::string BoxCollider::problem() const
{
    if (positive(size.x) && positive(size.y) && positive(size.z)) return {};
    // A size of (2, 0, 1) fails on y alone, but the text shows all three numbers.
    return "size must be above zero on every axis (it is " + describe(size) + ")";
}

ColliderShape SphereCollider::shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius;
    s.center = center;
    return s;
}

std::string SphereCollider::problem() const
{
    if (positive(radius)) return {};
    std::ostringstream out;
    out << "radius must be above zero (it is " << radius << ")";
    return out.str();
}

ColliderShape CapsuleCollider::shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.axis = direction;
    s.center = center;
    return s;
}

std::string CapsuleCollider::problem() const
{
    std::ostringstream out;
    // The first fault found is the one reported, in the order radius, height, direction; with
    // none, the stream stays empty and so does the result.
    if (!positive(radius)) out << "radius must be above zero (it is " << radius << ")";
    else if (!positive(height)) out << "height must be above zero (it is " << height << ")";
    else if (direction < 0 || direction > 2) out << "direction must be 0 (x), 1 (y) or 2 (z) (it is " << direction << ")";
    return out.str();
}

PELAGORA_COMPONENT(BoxCollider);
PELAGORA_COMPONENT(SphereCollider);
PELAGORA_COMPONENT(CapsuleCollider);

}
