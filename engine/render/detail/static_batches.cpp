// Static batches: choosing the groups, combining them, and the per-frame check of their parts.
#include "engine/render/detail/static_batches.h"

#include <algorithm>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"

namespace pel::detail {
namespace {

// Meshes this large gain nothing from sharing a draw call and would only be copied.
constexpr int largestCombinedMesh = 10000;

Mat4 localMatrix(const Transform& t)
{
    return glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) * glm::scale(Mat4(1.0f), t.localScale());
}

// An object whose components cannot move it or its children: only mesh renderers and colliders.
bool isPassive(const GameObject& object)
{
    for (const auto& component : object.components()) {
        Component* c = component.get();
        if (c == &object.transform() || dynamic_cast<MeshRenderer*>(c) || dynamic_cast<Collider*>(c)) continue;
        return false;
    }
    return true;
}

// The nearest object at or above this one that carries something that may move it (a behaviour,
// a rigid body, an animation); null when nothing up to the root can (the parts stay in world space).
GameObject* anchorOf(GameObject& object)
{
    for (Transform* t = &object.transform(); t; t = t->parent())
        if (!isPassive(t->gameObject())) return &t->gameObject();
    return nullptr;
}

// The part's pose in the anchor's space (the world's for none), or false when the anchor is no
// longer above it.
bool poseToAnchor(const Transform& part, const Transform* anchor, Mat4& out)
{
    Mat4 m(1.0f);
    for (const Transform* t = &part;; t = t->parent()) {
        if (t == anchor) {
            out = m;
            return true;
        }
        if (!t) return false;
        m = localMatrix(*t) * m;
    }
}

bool combinable(const MeshRenderer& r)
{
    if (!r.isActiveAndEnabled() || r.gameObject().isDestroyed() || r.materials.count() != 1) return false;
    if (!r.mesh || r.mesh->vertexCount() == 0 || r.mesh->vertexCount() > largestCombinedMesh) return false;
    const Material* m = r.materials.front().get();
    return m && m->shader() && !m->transparent() && r.boundsMargin == Vec3(0);
}

}

StaticBatches::~StaticBatches() { releaseAll(); }

void StaticBatches::setEnabled(bool enabled)
{
    if (enabled == enabled_) return;
    enabled_ = enabled;
    releaseAll();
    scene_ = nullptr;
}

int StaticBatches::combinedParts() const
{
    int n = 0;
    for (const StaticBatch& b : batches_)
        if (b.live) n += static_cast<int>(b.parts.size());
    return n;
}

void StaticBatches::releaseAll()
{
    for (StaticBatch& b : batches_)
        for (StaticBatch::Part& p : b.parts)
            if (MeshRenderer* r = p.renderer.get()) r->inBatch_ = false;
    batches_.clear();
}

void StaticBatches::update(const Scene& scene)
{
    if (!enabled_) return;
    if (&scene != scene_ || !sceneMarker_) {
        build(scene);
        return;
    }
    for (StaticBatch& batch : batches_) {
        if (!batch.live) continue;
        bool changed = !anchorLive(batch);
        for (const StaticBatch::Part& part : batch.parts)
            if (changed || !partUnchanged(batch, part)) {
                changed = true;
                break;
            }
        if (changed) recombine(batch);
        if (!batch.live) continue;
        place(batch);
    }
}

bool StaticBatches::anchorLive(const StaticBatch& batch)
{
    if (batch.worldSpace) return true;
    const GameObject* anchor = batch.anchor.get();
    return anchor && !anchor->isDestroyed();
}

void StaticBatches::place(StaticBatch& batch)
{
    batch.model = batch.worldSpace ? Mat4(1.0f) : batch.anchor->transform().localToWorld();
    batch.worldBounds = batch.mesh->bounds().transformed(batch.model);
}

bool StaticBatches::partUnchanged(const StaticBatch& batch, const StaticBatch::Part& part) const
{
    const MeshRenderer* r = part.renderer.get();
    if (!r || !combinable(*r) || r->mesh.get() != part.mesh || part.mesh->version() != part.meshVersion) return false;
    if (r->materials.front().get() != batch.material.get() || r->castShadows != batch.castShadows || r->receiveShadows != batch.receiveShadows)
        return false;
    Mat4 pose;
    const Transform* anchor = batch.worldSpace ? nullptr : &batch.anchor->transform();
    return poseToAnchor(r->transform(), anchor, pose) && pose == part.toAnchor;
}

void StaticBatches::recombine(StaticBatch& batch)
{
    std::vector<StaticBatch::Part> kept;
    bool anchored = anchorLive(batch);
    for (StaticBatch::Part& part : batch.parts) {
        MeshRenderer* r = part.renderer.get();
        if (anchored && partUnchanged(batch, part)) {
            kept.push_back(part);
        } else if (r) {
            r->inBatch_ = false;
        }
    }
    batch.parts = std::move(kept);
    if (batch.parts.size() < 2) {
        for (StaticBatch::Part& part : batch.parts) part.renderer->inBatch_ = false;
        batch.parts.clear();
        batch.mesh.reset();
        batch.live = false;
        return;
    }
    std::vector<CombineInstance> instances;
    instances.reserve(batch.parts.size());
    for (const StaticBatch::Part& part : batch.parts) instances.push_back({part.mesh, part.toAnchor, 0});
    std::string name = batch.mesh ? batch.mesh->name() : "static batch";
    batch.mesh = std::make_unique<Mesh>(combineMeshes(instances, true, name));
    batch.live = true;
}

void StaticBatches::build(const Scene& scene)
{
    releaseAll();
    scene_ = &scene;
    std::vector<GameObject*> roots = scene.roots();
    sceneMarker_ = roots.empty() ? nullptr : roots.front();

    // Groups in scene order, so a scene always combines the same way.
    using Key = std::tuple<GameObject*, Material*, bool, bool>;
    std::map<Key, std::size_t> groupOf;
    for (Behaviour* b : scene.behaviours()) {
        auto* r = dynamic_cast<MeshRenderer*>(b);
        if (!r || !combinable(*r)) continue;
        GameObject* anchor = anchorOf(r->gameObject());
        // A part that moves itself is no static part.
        if (anchor == &r->gameObject()) continue;
        Mat4 pose;
        if (!poseToAnchor(r->transform(), anchor ? &anchor->transform() : nullptr, pose)) continue;
        Key key{anchor, r->materials.front().get(), r->castShadows, r->receiveShadows};
        auto [it, added] = groupOf.try_emplace(key, batches_.size());
        if (added) {
            StaticBatch& batch = batches_.emplace_back();
            batch.anchor = anchor;
            batch.worldSpace = anchor == nullptr;
            batch.material = r->materials.front().shared();
            batch.castShadows = r->castShadows;
            batch.receiveShadows = r->receiveShadows;
            batch.mesh = std::make_unique<Mesh>((anchor ? anchor->path() : std::string("/")) + " [" + r->materials.front().name() + "]");
        }
        batches_[it->second].parts.push_back({r, r->mesh.get(), r->mesh->version(), pose});
    }
    for (StaticBatch& batch : batches_) {
        recombine(batch);
        for (StaticBatch::Part& part : batch.parts) part.renderer->inBatch_ = true;
        if (batch.live) place(batch);
    }
    std::erase_if(batches_, [](const StaticBatch& b) { return !b.live; });
}

}
