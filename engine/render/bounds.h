// Bounds: an axis-aligned box (a mesh's extent, a renderer's box in the world) and Frustum, the six
// planes of a camera's or the sun's view that culling tests boxes against.
#pragma once

#include "engine/core/math.h"

namespace pel {

struct Bounds {
    Vec3 min{0};
    Vec3 max{0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    // The box round this one after transform (the eight corners moved, then boxed again).
    Bounds transformed(const Mat4& transform) const;
    Bounds expanded(const Vec3& margin) const { return {min - margin, max + margin}; }
    void encapsulate(const Bounds& other)
    {
        min = glm::min(min, other.min);
        max = glm::max(max, other.max);
    }
};

class Frustum {
public:
    // The view of a view-projection matrix with GL's -1..1 clip depth (perspective or orthographic).
    static Frustum fromViewProjection(const Mat4& viewProjection);
    // False only when the box lies wholly outside one of the planes (so a box near a corner may
    // pass: culling errs on the side of drawing).
    bool intersects(const Bounds& box) const;

private:
    // Each plane as (normal, distance): inside where dot(normal, p) + distance >= 0.
    Vec4 planes_[6];
};

}
