// MeshCollider: triangles set by code or taken from the object's own mesh.
#include "engine/physics/mesh_collider.h"

#include <cmath>

namespace pel {
namespace {

// Holds a mesh collider's triangles and hands them out with a version number that goes up whenever
// they are replaced. Triangles given to setMesh before awake are kept; otherwise awake asks one
// source, shared by all mesh colliders, to fill them from the object. That source therefore has to
// be installed before the colliders that rely on it wake.
MeshCollider::MeshSource& meshSource()
{
    static MeshCollider::MeshSource source;
    return source;
}

}

void MeshCollider::setMeshSource(MeshSource source) { meshSource() = std::move(source); }

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices)
{
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ++version_;
}

void MeshCollider::awake()
{
    if (indices_.empty() && meshSource() && meshSource()(gameObject(), vertices_, indices_)) ++version_;
    Collider::awake();
}

ColliderShape MeshCollider::shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    // These point into the collider instead of copying, so the shape must not outlive it; a later
    // setMesh changes what they show, and the version reveals that.
    s.vertices = &vertices_;
    s.indices = &indices_;
    s.meshVersion = version_;
    return s;
}

std::string MeshCollider::problem() const
{
    if (indices_.empty()) return "no triangles (no mesh on the object, and none set)";
    if (indices_.size() % 3 != 0) return "the index count " + std::to_string(indices_.size()) + " is not a multiple of three";
    // With 8 vertices, index 7 passes and index 8 is reported.
    for (std::uint32_t i : indices_)
        if (i >= vertices_.size())
            return "index " + std::to_string(i) + " is past the " + std::to_string(vertices_.size()) + " vertices";
    for (const Vec3& v : vertices_)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return "a vertex is not a finite number";
    return {};
}

PELAGORA_COMPONENT(MeshCollider);

}
