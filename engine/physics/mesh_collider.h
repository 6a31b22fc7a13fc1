// MeshCollider: a triangle mesh, meant for fixed scenery (decks, walls, lab benches). It does not
// collide with other mesh colliders. Its triangles come from setMesh, or, when none were set, from
// the mesh source that the renderer installs (the object's own mesh).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/physics/collider.h"

namespace pel {

class MeshCollider : public Collider {
public:
    static void reflect(Reflector<MeshCollider>& r) { r.base<Collider>(); }

    // Triangles in the object's own units: three indices per triangle.
    void setMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }

    // Fills the triangles of an object's own mesh; false when it has none.
    using MeshSource = std::function<bool(const GameObject& object, std::vector<Vec3>& vertices,
                                          std::vector<std::uint32_t>& indices)>;
    static void setMeshSource(MeshSource source);

    void awake() override;
    ColliderShape shape() const override;

protected:
    std::string problem() const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<std::uint32_t> indices_;
    std::uint32_t version_ = 0;
};

}
