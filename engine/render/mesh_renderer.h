// MeshRenderer: draws one mesh with one or more materials. Material i draws sub-mesh i; materials
// beyond the last sub-mesh draw it again, so a one-part mesh with two materials is drawn twice, in
// material order (a base, then a stain over it). Scene data names the mesh ("primitives/cube") and
// the materials ("materials/deck.json").
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/reflection.h"

namespace pel {

namespace detail {
class StaticBatches;
}

class MeshRenderer : public Behaviour {
public:
    Asset<Mesh> mesh;
    List<Asset<Material>> materials;
    bool castShadows = true;
    bool receiveShadows = true;
    // Metres added on every side of the box the renderer culls with, for shaders that move the
    // mesh's vertices (the ocean's displacement): a piece is drawn while its moved surface may show.
    Vec3 boundsMargin{0};

    static void reflect(Reflector<MeshRenderer>& r)
    {
        r.field("mesh", &MeshRenderer::mesh)
            .field("materials", &MeshRenderer::materials)
            .field("castShadows", &MeshRenderer::castShadows)
            .field("receiveShadows", &MeshRenderer::receiveShadows)
            .field("boundsMargin", &MeshRenderer::boundsMargin);
    }

    // The mesh's box in the world, widened by boundsMargin (empty at the origin without a mesh).
    Bounds worldBounds() const;

    void setMesh(std::shared_ptr<Mesh> newMesh);

    // The first material as it is shared with other renderers (null when there is none).
    Material* sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> material);
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> list);
    // Material i, copied for this renderer on first use, so changes reach this renderer only.
    // Throws IndexOutOfRange past the last material.
    Material& material(int index = 0);
    int materialCount() const { return materials.count(); }

    // True while the renderer draws this one's mesh as part of a combined static batch, and while
    // its shadow is cast as part of one.
    bool drawnInBatch() const { return inBatch_; }
    bool castInBatch() const { return castInBatch_; }

private:
    friend class detail::StaticBatches;
    bool inBatch_ = false;
    bool castInBatch_ = false;
    bool seenForBatches_ = false;
    // Slots that already hold this renderer's own copy (not copied when the object is instanced).
    std::uint64_t ownCopies_ = 0;
};

}
