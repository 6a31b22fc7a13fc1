// Mesh renderers: materials shared or copied per renderer, and the mesh source of mesh colliders.
#include "engine/render/mesh_renderer.h"

#include "engine/physics/mesh_collider.h"

namespace pel {
namespace {

// A mesh collider without triangles of its own takes its object's rendered mesh.
[[maybe_unused]] const bool meshSourceInstalled = [] {
    // Fills the collider's vertices and indices from the object's rendered mesh. It returns false
    // when there is no renderer, no mesh or no triangle; in the last case the vertices have
    // already been overwritten.
    MeshCollider::setMeshSource([](const GameObject& object, std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices) {
        auto* renderer = object.getComponent<MeshRenderer>();
        if (!renderer || !renderer->mesh) return false;
        const Mesh& mesh = *renderer->mesh;
        vertices = mesh.vertices();
        indices.clear();
        // The sub-meshes' lists are joined without an offset, because they all index the mesh's
        // one vertex array.
        for (int s = 0; s < mesh.subMeshCount(); ++s) indices.insert(indices.end(), mesh.triangles(s).begin(), mesh.triangles(s).end());
        return !indices.empty();
    });
    return true;
}();

}

void MeshRenderer::setMesh(std::shared_ptr<Mesh> newMesh)
{
    // The name is read first, since the move below leaves newMesh null.
    std::string name = newMesh ? newMesh->name() : std::string();
    mesh = Asset<Mesh>(std::move(newMesh), std::move(name));
}

Bounds MeshRenderer::worldBounds() const
{
    if (!mesh) return {};
    // The margin is added after the transform, so it stays in world metres whatever the object's
    // scale.
    return mesh->bounds().transformed(transform().localToWorld()).expanded(boundsMargin);
}

Material* MeshRenderer::sharedMaterial() const { return materials.empty() ? nullptr : materials.front().get(); }

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> material)
{
    std::string name = material ? material->name() : std::string();
    if (materials.empty()) materials.emplace_back();
    materials.front() = Asset<Material>(std::move(material), std::move(name));
    // Bit 0 marks slot 0 as holding a private copy. Left set, it would make material(0) hand out
    // the new shared material uncopied, and edits would reach other renderers.
    ownCopies_ &= ~std::uint64_t{1};
}

void MeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> list)
{
    materials.clear();
    for (auto& m : list) {
        std::string name = m ? m->name() : std::string();
        materials.emplace_back(std::move(m), std::move(name));
    }
    ownCopies_ = 0;
}

// Bit i of ownCopies_ records that slot i was copied: material(2) tests and sets mask 4, so a
// second call returns the same copy. An empty slot throws before it can be copied.
Material& MeshRenderer::material(int index)
{
    Asset<Material>& slot = materials[static_cast<std::size_t>(index)];
    std::uint64_t bit = index < 64 ? std::uint64_t{1} << index : 0;
    if (!slot) throw MissingReference("MissingReference: " + gameObject().path() + " has no material " + std::to_string(index));
    if (bit && !(ownCopies_ & bit)) {
        auto copy = std::make_shared<Material>(*slot);
        copy->setName(slot.name() + " (instance)");
        slot = Asset<Material>(std::move(copy), slot.name() + " (instance)");
        ownCopies_ |= bit;
    }
    return *slot;
}

PELAGORA_COMPONENT(MeshRenderer);

}
