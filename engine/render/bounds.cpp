// Boxes through transforms and the frustum planes of a view-projection matrix.
#include "engine/render/bounds.h"

#include <cmath>

namespace pel {

Bounds Bounds::transformed(const Mat4& transform) const
{
    // The box's centre moves; its half extent grows by the absolute values of the rotation-scale part.
    Vec3 centre = Vec3(transform * Vec4(center(), 1));
    Vec3 half = size() * 0.5f;
    Vec3 extent(0);
    for (int column = 0; column < 3; ++column) extent += glm::abs(Vec3(transform[column])) * half[column];
    return {centre - extent, centre + extent};
}

Frustum Frustum::fromViewProjection(const Mat4& m)
{
    // Rows of the matrix: a clip-space point is inside where -w <= x, y, z <= w.
    Vec4 row[4];
    for (int r = 0; r < 4; ++r) row[r] = Vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
    Frustum f;
    f.planes_[0] = row[3] + row[0];
    f.planes_[1] = row[3] - row[0];
    f.planes_[2] = row[3] + row[1];
    f.planes_[3] = row[3] - row[1];
    f.planes_[4] = row[3] + row[2];
    f.planes_[5] = row[3] - row[2];
    for (Vec4& p : f.planes_) {
        float length = glm::length(Vec3(p));
        if (length > 0) p /= length;
    }
    return f;
}

bool Frustum::intersects(const Bounds& box) const
{
    Vec3 centre = box.center();
    Vec3 half = box.size() * 0.5f;
    for (const Vec4& p : planes_) {
        Vec3 normal(p);
        float reach = glm::dot(glm::abs(normal), half);
        if (glm::dot(normal, centre) + p.w < -reach) return false;
    }
    return true;
}

}
