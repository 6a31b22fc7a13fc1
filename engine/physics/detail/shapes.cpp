// Bullet shapes of the colliders, with the object's world scale applied.
#include <algorithm>
#include <cmath>

#include "engine/physics/detail/world_state.h"

namespace pel::detail {
namespace {

// Bullet keeps a margin inside boxes; a small box needs a smaller one or it turns inside out.
constexpr float defaultMargin = 0.04f;

float largest(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}

OwnedShape makeShape(const ColliderShape& s, const Vec3& scale)
{
    OwnedShape owned;
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        // The absolute value lets a mirrored scale through: size 2 at scale -3 gives a half extent
        // of 3.
        Vec3 half = glm::abs(s.size * scale) * 0.5f;
        auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
        // Half extents of 0.05, 1 and 1 get a margin of 0.025.
        box->setMargin(std::min(defaultMargin, 0.5f * std::min({half.x, half.y, half.z})));
        owned.shape = std::move(box);
        break;
    }
    case ColliderShape::Kind::Sphere:
        // A sphere cannot stretch, so the largest axis counts: radius 1 at scale (1, -2, 0.5)
        // becomes 2.
        owned.shape = std::make_unique<btSphereShape>(s.radius * largest(largest(scale.x, scale.y), scale.z));
        break;
    case ColliderShape::Kind::Capsule: {
        int a = std::clamp(s.axis, 0, 2);
        float r = s.radius * largest(scale[(a + 1) % 3], scale[(a + 2) % 3]);
        // Bullet's length leaves out the two round caps: height 2 with radius 0.5 gives 1. A
        // capsule too short for its caps ends up as a sphere.
        float length = std::max(0.0f, s.height * std::fabs(scale[a]) - 2 * r);
        if (a == 0) owned.shape = std::make_unique<btCapsuleShapeX>(r, length);
        else if (a == 1) owned.shape = std::make_unique<btCapsuleShape>(r, length);
        else owned.shape = std::make_unique<btCapsuleShapeZ>(r, length);
        break;
    }
    case ColliderShape::Kind::Mesh: {
        auto mesh = std::make_unique<btTriangleMesh>();
        const auto& v = *s.vertices;
        const auto& i = *s.indices;
        // One or two indices left over at the end make no triangle and are skipped.
        for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
            Vec3 p0 = v[i[t]] * scale, p1 = v[i[t + 1]] * scale, p2 = v[i[t + 2]] * scale;
            mesh->addTriangle(btVector3(p0.x, p0.y, p0.z), btVector3(p1.x, p1.y, p1.z), btVector3(p2.x, p2.y, p2.z));
        }
        // The shape only points at the triangles, so the mesh has to be kept alive beside it.
        owned.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        owned.mesh = std::move(mesh);
        break;
    }
    }
    return owned;
}

}
