// Static batches: choosing the anchors and groups, combining them, and the per-frame check of parts.
#include "engine/render/detail/static_batches.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "engine/gpu/property_id.h"
#include "engine/physics/collider.h"

namespace pel::detail {
namespace {

// Meshes this large gain nothing from sharing a draw call and would only be copied.
constexpr int largestCombinedMesh = 10000;

// Merges meshes that stay rigid to one another and keeps the merged copies in step with the scene.
// update() either builds from scratch or compares the tracked parts with the snapshot track()
// took: a changed look leads to retire(), a changed pose to anchorAt(). Both only edit group
// membership and mark groups dirty; recombine() then rebuilds the dirty meshes and place() poses
// the live ones. Parts and groups refer to one another by index, so both lists only grow until
// releaseAll() empties them.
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

// The highest object at or above this one that carries something that may move it (a behaviour, a
// rigid body, an animation): what moves, moves everything under it. Null when nothing up to the
// root can (the parts stay in world space until something moves them after all).
GameObject* firstAnchorOf(GameObject& object)
{
    GameObject* anchor = nullptr;
    // The climb does not stop at the first hit, so a later, higher one replaces it: with
    // behaviours on both a turret and the tank above it, the tank is the anchor.
    for (Transform* t = &object.transform(); t; t = t->parent())
        if (!isPassive(t->gameObject())) anchor = &t->gameObject();
    return anchor;
}

// Asked again on each update through unchangedButPose(), so a part that stops meeting these
// conditions is retired. A group is drawn with a single material, hence exactly one per renderer.
bool combinable(const MeshRenderer& r)
{
    if (!r.isActiveAndEnabled() || r.gameObject().isDestroyed() || r.materials.count() != 1) return false;
    if (!r.mesh || r.mesh->vertexCount() == 0 || r.mesh->vertexCount() > largestCombinedMesh) return false;
    const Material* m = r.materials.front().get();
    return m && m->shader() && !m->transparent() && r.boundsMargin == Vec3(0);
}

const int colorId = gpu::propertyId("_Color");
const int glossinessId = gpu::propertyId("_Glossiness");
const int vertexGlossId = gpu::propertyId("_VertexGloss");

bool inUnitRange(const Vec4& v) { return glm::all(glm::greaterThanEqual(v, Vec4(0))) && glm::all(glm::lessThanEqual(v, Vec4(1))); }

// Its colour and glossiness can go into the vertices (8 bits each, so only values in 0..1).
bool tintable(const Material& m)
{
    // groupFor() sets _VertexGloss on its own copy of the material, so a material that already
    // carries the property is left out.
    if (!m.shader()->vertexTinted() || m.hasProperty("_VertexGloss")) return false;
    const gpu::ShaderValue* color = m.values().find(colorId);
    const gpu::ShaderValue* gloss = m.values().find(glossinessId);
    return (!color || inUnitRange(color->vector)) && (!gloss || (gloss->number >= 0 && gloss->number <= 1));
}

bool sameValue(const gpu::ShaderValue& a, const gpu::ShaderValue& b)
{
    return a.kind == b.kind && a.number == b.number && a.integer == b.integer && a.vector == b.vector && a.matrix == b.matrix &&
           a.texture == b.texture && a.mipLevel == b.mipLevel && a.buffer == b.buffer;
}

// Drawn alike by one material: the same shader, variant and state, and the same values, apart from
// colour and glossiness when those go into the vertices (both or neither must set a glossiness).
bool sameLook(const Material& a, const Material& b, bool tinted)
{
    if (&a == &b) return true;
    if (a.shader().get() != b.shader().get() || a.keywordMask() != b.keywordMask() || a.blend != b.blend || a.doubleSided != b.doubleSided)
        return false;
    auto skipped = [&](int id) { return tinted && (id == colorId || id == glossinessId); };
    std::size_t compared = 0;
    for (const gpu::ShaderValue& v : a.values().all()) {
        if (skipped(v.id)) continue;
        const gpu::ShaderValue* other = b.values().find(v.id);
        if (!other || !sameValue(v, *other)) return false;
        ++compared;
    }
    // The loop above finds values of a that b lacks or has differently; this count finds the
    // reverse. If a has two values and b has the same two plus a third, compared is 2, others is
    // 3, and the looks differ.
    std::size_t others = 0;
    for (const gpu::ShaderValue& v : b.values().all())
        if (!skipped(v.id)) ++others;
    // _VertexGloss is set once per group, according to the material that opened it, so it cannot
    // suit parts with and without a glossiness at once.
    if (tinted && (a.values().find(glossinessId) != nullptr) != (b.values().find(glossinessId) != nullptr)) return false;
    return compared == others;
}

}

StaticBatches::~StaticBatches() { releaseAll(); }

void StaticBatches::setEnabled(bool enabled)
{
    if (enabled == enabled_) return;
    enabled_ = enabled;
    releaseAll();
    // With no remembered scene, the first update() after enabling again does a full build.
    scene_ = nullptr;
}

int StaticBatches::combinedParts() const
{
    int n = 0;
    // Shadow groups are left out because a shadow-casting part belongs to one of each kind and
    // would count twice.
    for (const StaticBatch& b : batches_)
        if (b.live && b.pass == StaticBatch::Pass::Main) n += static_cast<int>(b.parts.size());
    return n;
}

void StaticBatches::releaseAll()
{
    // The flags live on the renderers and outlast these lists. A seenForBatches_ left set would
    // make takeNewcomers() pass over the renderer in the next build.
    for (Part& p : parts_)
        if (MeshRenderer* r = p.renderer.get()) r->inBatch_ = r->castInBatch_ = r->seenForBatches_ = false;
    for (Ref<MeshRenderer>& r : pending_)
        if (r) r->seenForBatches_ = false;
    parts_.clear();
    batches_.clear();
    pending_.clear();
}

void StaticBatches::update(const Scene& scene)
{
    if (!enabled_) return;
    // The address alone is not enough, since a new scene may be allocated where the old one was;
    // the marker is empty by then.
    if (&scene != scene_ || !sceneMarker_) {
        build(scene);
    } else {
        // Runs before the pose checks, because movedLink() follows the raw anchorObject pointer of
        // parts that are not retired. The index list is copied since retire() erases from
        // batch.parts during the loop.
        for (StaticBatch& batch : batches_)
            if (!batch.parts.empty() && !anchorLive(batch))
                for (int index : std::vector<int>(batch.parts)) retire(index);
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            Part& part = parts_[i];
            if (part.retired) continue;
            if (!unchangedButPose(part)) {
                retire(static_cast<int>(i));
                continue;
            }
            int moved = movedLink(part);
            if (moved < 0) continue;
            // The part is rigid to the object at link `moved`: its links below that still hold.
            Transform* t = &part.renderer->transform();
            for (int k = 0; k < moved && t; ++k) t = t->parent();
            // For a part with links {part, arm} under a car, a moved arm gives 1: one step up
            // reaches the arm, the new anchor, and only the part's own link is kept. A part that
            // moved itself gives 0 and keeps none.
            std::vector<Mat4> links(part.links.begin(), part.links.begin() + moved);
            anchorAt(static_cast<int>(i), t ? &t->gameObject() : nullptr, std::move(links));
        }
        takeNewcomers(scene);
    }
    // Rebuilding waits until all membership changes are in, so a group that lost ten parts is
    // combined once. place() comes second because recombine() replaces the mesh whose bounds it
    // reads.
    for (StaticBatch& batch : batches_) {
        if (batch.dirty) recombine(batch);
        if (batch.live) place(batch);
    }
}

bool StaticBatches::anchorLive(const StaticBatch& batch)
{
    // A world group has an empty anchor reference by design, which must not be taken for a
    // destroyed one.
    if (batch.worldSpace) return true;
    const GameObject* anchor = batch.anchor.get();
    return anchor && !anchor->isDestroyed();
}

// Needs a live batch, as the anchor is not tested here: update() has already emptied groups whose
// anchor is gone, and recombine() has turned them off.
void StaticBatches::place(StaticBatch& batch)
{
    batch.model = batch.worldSpace ? Mat4(1.0f) : batch.anchor->transform().localToWorld();
    batch.worldBounds = batch.mesh->bounds().transformed(batch.model);
}

bool StaticBatches::unchangedButPose(const Part& part) const
{
    const MeshRenderer* r = part.renderer.get();
    // The order matters: combinable() establishes that there is a mesh and a material, and
    // part.mesh is a plain pointer that is followed only once it equals the renderer's current
    // mesh.
    if (!r || !combinable(*r) || r->mesh.get() != part.mesh || part.mesh->version() != part.meshVersion) return false;
    if (r->castShadows != part.castShadows || r->receiveShadows != part.receiveShadows) return false;
    const Material* m = r->materials.front().get();
    return MaterialState{m, m->values().stamp(), m->keywordMask(), m->blend, m->doubleSided, m->shader().get()} == part.material;
}

int StaticBatches::movedLink(const Part& part) const
{
    const Transform* t = &part.renderer->transform();
    for (std::size_t i = 0; i < part.links.size(); ++i) {
        if (!t) return static_cast<int>(i);
        // Exact comparison works because both sides come from localMatrix(), which gives an
        // untouched transform the same result each time.
        if (localMatrix(*t) != part.links[i]) return static_cast<int>(i);
        t = t->parent();
    }
    const Transform* anchor = part.anchorObject ? &part.anchorObject->transform() : nullptr;
    // Every link still matches, but the chain may now hang elsewhere: two links whose outer object
    // got a new parent give 2.
    return t == anchor ? -1 : static_cast<int>(part.links.size());
}

void StaticBatches::leaveGroups(int index)
{
    Part& part = parts_[static_cast<std::size_t>(index)];
    for (int* group : {&part.mainGroup, &part.shadowGroup}) {
        if (*group < 0) continue;
        StaticBatch& batch = batches_[static_cast<std::size_t>(*group)];
        // An emptied group stays in batches_, since removing it would shift the indices other
        // parts hold.
        std::erase(batch.parts, index);
        batch.dirty = true;
        *group = -1;
    }
}

void StaticBatches::retire(int index)
{
    leaveGroups(index);
    Part& part = parts_[static_cast<std::size_t>(index)];
    // seenForBatches_ stays set, so takeNewcomers() does not pick the renderer up again before the
    // next releaseAll().
    part.retired = true;
    if (MeshRenderer* r = part.renderer.get()) r->inBatch_ = r->castInBatch_ = false;
}

// Moves a part to a new anchor, or gives a new part its first. The anchor must be stored before
// join() runs, because groupFor() chooses by it.
void StaticBatches::anchorAt(int index, GameObject* anchor, std::vector<Mat4> links)
{
    leaveGroups(index);
    Part& part = parts_[static_cast<std::size_t>(index)];
    part.anchorObject = anchor;
    part.links = std::move(links);
    part.toAnchor = Mat4(1.0f);
    // Links are stored nearest first and each multiplies from the left: {A, B} gives B * A, which
    // applies the part's own matrix first.
    for (const Mat4& link : part.links) part.toAnchor = link * part.toAnchor;
    auto join = [&](StaticBatch::Pass pass) {
        int group = groupFor(part, pass);
        // Fetched only after groupFor(), which may grow batches_ and so invalidate earlier
        // references into it.
        StaticBatch& batch = batches_[static_cast<std::size_t>(group)];
        batch.parts.push_back(index);
        batch.dirty = true;
        return group;
    };
    part.mainGroup = join(StaticBatch::Pass::Main);
    if (part.castShadows) part.shadowGroup = join(StaticBatch::Pass::Shadow);
}

int StaticBatches::groupFor(const Part& part, StaticBatch::Pass pass)
{
    const Material& material = *part.material.material;
    bool tinted = pass == StaticBatch::Pass::Main && tintable(material);
    for (std::size_t i = 0; i < batches_.size(); ++i) {
        StaticBatch& b = batches_[i];
        // The pointers may match by a reused address; anchorLive() turns down a group whose own
        // anchor is gone.
        if (b.pass != pass || b.anchorObject != part.anchorObject || !anchorLive(b)) continue;
        // Depth needs no material, so one shadow group per anchor takes all casting parts.
        if (pass == StaticBatch::Pass::Shadow) return static_cast<int>(i);
        if (b.receiveShadows == part.receiveShadows && b.tinted == tinted && sameLook(*b.look, material, tinted)) return static_cast<int>(i);
    }
    StaticBatch& batch = batches_.emplace_back();
    batch.pass = pass;
    batch.anchorObject = part.anchorObject;
    batch.anchor = part.anchorObject;
    batch.worldSpace = part.anchorObject == nullptr;
    batch.receiveShadows = part.receiveShadows;
    batch.tinted = tinted;
    std::shared_ptr<Material> shared = part.renderer->materials.front().shared();
    batch.look = shared;
    if (tinted) {
        // A copy, so that resetting the colour does not touch the material the scene's renderers
        // use. Untinted groups share the original.
        batch.material = std::make_shared<Material>(material);
        batch.material->setName(material.name() + " (combined)");
        batch.material->setColor(Color{});
        if (material.hasProperty("_Glossiness")) batch.material->setFloat("_VertexGloss", 1);
    } else {
        batch.material = std::move(shared);
    }
    std::string where = part.anchorObject ? part.anchorObject->path() : std::string("/");
    batch.mesh = std::make_unique<Mesh>(where + (pass == StaticBatch::Pass::Shadow ? " [shadow]" : " [" + material.name() + "]"));
    return static_cast<int>(batches_.size() - 1);
}

void StaticBatches::recombine(StaticBatch& batch)
{
    batch.dirty = false;
    bool shadow = batch.pass == StaticBatch::Pass::Shadow;
    auto mark = [&](bool on) {
        for (int index : batch.parts) {
            MeshRenderer& r = *parts_[static_cast<std::size_t>(index)].renderer;
            (shadow ? r.castInBatch_ : r.inBatch_) = on;
        }
    };
    // A single part gains nothing from a merged copy and goes back to being drawn on its own. The
    // group remains and becomes live again when a second part joins.
    if (batch.parts.size() < 2) {
        mark(false);
        batch.live = false;
        return;
    }
    std::vector<CombineInstance> instances;
    instances.reserve(batch.parts.size());
    for (int index : batch.parts) {
        const Part& part = parts_[static_cast<std::size_t>(index)];
        CombineInstance instance{part.mesh, part.toAnchor, 0};
        if (batch.tinted) {
            const Material& m = *part.material.material;
            Color c = m.getColor("_Color");
            if (!m.hasProperty("_Color")) c = Color{};
            // Glossiness travels in the alpha channel and replaces the colour's own: colour (1, 0,
            // 0, 1) with glossiness 0.5 becomes the tint (1, 0, 0, 0.5).
            if (m.hasProperty("_Glossiness")) c.a = m.getFloat("_Glossiness");
            instance.tint = c;
        }
        instances.push_back(instance);
    }
    std::string name = batch.mesh->name();
    batch.mesh = std::make_unique<Mesh>(combineMeshes(instances, true, name));
    batch.live = true;
    mark(true);
}

void StaticBatches::build(const Scene& scene)
{
    releaseAll();
    scene_ = &scene;
    std::vector<GameObject*> roots = scene.roots();
    sceneMarker_ = roots.empty() ? nullptr : roots.front();

    // Parts and groups in scene order, so a scene always combines the same way.
    behavioursSeen_ = 0;
    // The zeroed counter makes this call scan the scene if it has gained any behaviour at all.
    takeNewcomers(scene);
}

void StaticBatches::takeNewcomers(const Scene& scene)
{
    // The full scan with its casts runs only when the count of added behaviours has changed, not
    // every frame.
    if (scene.behavioursAdded() != behavioursSeen_) {
        behavioursSeen_ = scene.behavioursAdded();
        for (Behaviour* b : scene.behaviours()) {
            auto* r = dynamic_cast<MeshRenderer*>(b);
            if (!r || r->seenForBatches_) continue;
            r->seenForBatches_ = true;
            pending_.emplace_back(r);
        }
    }
    std::erase_if(pending_, [&](Ref<MeshRenderer>& ref) {
        MeshRenderer* r = ref.get();
        if (!r || r->gameObject().isDestroyed()) return true;
        // Stays pending and is tried again next frame, which is how a hidden renderer joins once
        // shown. Those passed to track() leave the list; track() itself does not touch pending_
        // while it is being walked.
        if (!combinable(*r)) return false;
        track(*r);
        return true;
    });
}

void StaticBatches::track(MeshRenderer& r)
{
    GameObject* anchor = firstAnchorOf(r.gameObject());
    std::vector<Mat4> links;
    // Stops short of the anchor, whose own pose is applied later by place(). Without an anchor it
    // climbs to the root, so the links lead to world space.
    for (Transform* t = &r.transform(); t && &t->gameObject() != anchor; t = t->parent()) links.push_back(localMatrix(*t));
    const Material* m = r.materials.front().get();
    Part& part = parts_.emplace_back();
    part.renderer = &r;
    part.mesh = r.mesh.get();
    part.meshVersion = r.mesh->version();
    // Has to capture the same fields in the same order as unchangedButPose(), or the part would be
    // retired at its first check.
    part.material = MaterialState{m, m->values().stamp(), m->keywordMask(), m->blend, m->doubleSided, m->shader().get()};
    part.castShadows = r.castShadows;
    part.receiveShadows = r.receiveShadows;
    anchorAt(static_cast<int>(parts_.size() - 1), anchor, std::move(links));
}

}
