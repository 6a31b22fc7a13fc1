// StaticBatches: a scene's parts that do not move against one another drawn together. At a scene's
// first frame every mesh renderer that can be combined is put under an anchor: the highest object
// above it that may move it (a behaviour, a rigid body, an animation), or the world. Parts under one
// anchor are combined into one mesh in the anchor's space, which moves with it: per material for
// the picture (materials that differ only in colour and glossiness share one when the shader carries
// them in the vertices, see `#pragma vertex_tinted`), and all in one for the sun's shadow map.
// Every frame each part is checked against what was combined. A part that moved against its anchor
// goes down to the object whose move carried it (the lowest link of its chain that changed; itself
// when it moved on its own) and joins the groups there; a part whose activation, mesh, material or
// shadow flags changed leaves for good and is drawn on its own again. Groups that changed are
// combined anew. So nothing that moves, hides or recolours a part can leave a stale picture.
// Renderers that could not be combined at the start (hidden, say) and renderers added later (a
// template instanced) are looked at each frame and join once they can.
#pragma once

#include <cstdint>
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
    enum class Pass { Main, Shadow };
    Pass pass = Pass::Main;
    // The object the parts are rigid to; its pose places the combined mesh. None: the world.
    GameObject* anchorObject = nullptr;
    Ref<GameObject> anchor;
    bool worldSpace = false;
    // Main groups: what the combined mesh is drawn with (a copy carrying no colour of its own when
    // the parts' colours are in the vertices), whether it takes shadows, and whether the parts'
    // colours are in the vertices.
    std::shared_ptr<Material> material;
    bool receiveShadows = true;
    bool tinted = false;
    // The material of the part that opened the group: who else may join.
    std::shared_ptr<const Material> look;
    std::vector<int> parts;  // indices into StaticBatches' parts
    std::unique_ptr<Mesh> mesh;
    bool dirty = true;
    // Refreshed by update() for the frame.
    Mat4 model{1};
    Bounds worldBounds;
    bool live = false;
};

class StaticBatches {
public:
    ~StaticBatches();
    // Groups the scene's parts when it is a scene not seen before; otherwise checks every part and
    // combines anew the groups that changed.
    void update(const Scene& scene);
    // Draws every renderer on its own from now on (and on the next scene).
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    const std::vector<StaticBatch>& batches() const { return batches_; }
    // The parts drawn through a main-pass batch now.
    int combinedParts() const;

private:
    // What a part's drawing depends on in its material; any change takes the part out.
    struct MaterialState {
        const Material* material = nullptr;
        std::uint64_t stamp = 0;
        std::uint64_t keywords = 0;
        BlendMode blend = BlendMode::Opaque;
        bool doubleSided = false;
        const Shader* shader = nullptr;
        bool operator==(const MaterialState&) const = default;
    };
    struct Part {
        Ref<MeshRenderer> renderer;
        const Mesh* mesh = nullptr;
        std::uint64_t meshVersion = 0;
        MaterialState material;
        bool castShadows = true;
        bool receiveShadows = true;
        GameObject* anchorObject = nullptr;
        // The local matrices from the part up to the anchor (not included), nearest first.
        std::vector<Mat4> links;
        Mat4 toAnchor{1};
        int mainGroup = -1;
        int shadowGroup = -1;
        bool retired = false;
    };

    void build(const Scene& scene);
    // Renderers the scene gained since the last look go to the pending ones; pending ones that can
    // now be combined join.
    void takeNewcomers(const Scene& scene);
    void track(MeshRenderer& renderer);
    void releaseAll();
    bool unchangedButPose(const Part& part) const;
    // -1 while the part is rigid to its anchor; otherwise the index of the lowest link that changed
    // (the number of links when its parents no longer lead to the anchor): the part is rigid to the
    // object it reaches after that many steps up.
    int movedLink(const Part& part) const;
    void anchorAt(int index, GameObject* anchor, std::vector<Mat4> links);
    void leaveGroups(int index);
    void retire(int index);
    int groupFor(const Part& part, StaticBatch::Pass pass);
    void recombine(StaticBatch& batch);
    static bool anchorLive(const StaticBatch& batch);
    static void place(StaticBatch& batch);

    bool enabled_ = true;
    const Scene* scene_ = nullptr;
    // A root of the scene when it was combined: empty once that scene is gone.
    Ref<GameObject> sceneMarker_;
    std::vector<Part> parts_;
    std::vector<StaticBatch> batches_;
    std::vector<Ref<MeshRenderer>> pending_;
    std::uint64_t behavioursSeen_ = 0;
};

}
