// StaticBatches: a scene's static parts drawn together. At a scene's first frame the mesh renderers
// that share a material and hang rigidly from the same moving object (or from a root nothing moves)
// are combined into one mesh per group, in that object's space. Every frame each part is checked
// against what was combined (its pose relative to that object, its activation, mesh, material and
// shadow flags); a part that changed leaves its group for good and is drawn on its own again, and
// the group is combined anew without it. So no behaviour, script or animation that moves or hides a
// part can leave a stale picture: combining only ever removes draw calls.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace pel {
class Scene;
}

namespace pel::detail {

struct StaticBatch {
    struct Part {
        Ref<MeshRenderer> renderer;
        const Mesh* mesh;
        std::uint64_t meshVersion;
        Mat4 toAnchor;
    };
    // The object the parts are rigid to; its pose places the combined mesh. None: the world.
    Ref<GameObject> anchor;
    bool worldSpace = false;
    std::shared_ptr<Material> material;
    bool castShadows = true;
    bool receiveShadows = true;
    std::vector<Part> parts;
    std::unique_ptr<Mesh> mesh;
    // Refreshed by update() for the frame.
    Mat4 model{1};
    Bounds worldBounds;
    bool live = false;
};

class StaticBatches {
public:
    ~StaticBatches();
    // Combines the scene's static parts when it is a scene not seen before; otherwise checks every
    // part and recombines the groups that lost one.
    void update(const Scene& scene);
    // Draws every renderer on its own from now on (and on the next scene).
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    const std::vector<StaticBatch>& batches() const { return batches_; }
    // The parts drawn through a batch now.
    int combinedParts() const;

private:
    void build(const Scene& scene);
    void releaseAll();
    bool partUnchanged(const StaticBatch& batch, const StaticBatch::Part& part) const;
    void recombine(StaticBatch& batch);
    static bool anchorLive(const StaticBatch& batch);
    static void place(StaticBatch& batch);

    bool enabled_ = true;
    const Scene* scene_ = nullptr;
    // A root of the scene when it was combined: empty once that scene is gone.
    Ref<GameObject> sceneMarker_;
    std::vector<StaticBatch> batches_;
};

}
