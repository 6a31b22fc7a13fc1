// Scene: hook order, activation, deferred destruction and the routine scheduler.
#include "engine/core/scene.h"

#include <algorithm>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace pel {

// Owns the scene's objects and drives their behaviours through awake, onEnable, start, the
// per-frame updates, onDisable and onDestroy. New behaviours enter behaviours_, are woken by
// wakeTree or componentAdded, and wait in startQueue_ until runStarts; the updates skip those not
// yet started. Destruction is only recorded during the frame, as ids, and carried out by endFrame.
// Routines are chains of coroutine frames linked through their promises: tickRoutines resumes the
// innermost one, and stopping a routine merely clears its owner until endFrame frees the chain.
Scene::Scene(std::string name) : name_(std::move(name))
{
    objects_.reserve(256);
    behaviours_.reserve(256);
    routines_.reserve(64);
}

Scene::~Scene()
{
    destroying_ = true;
    std::vector<GameObject*> all;
    collectObjects(all);
    // All hooks run before any object is freed, so an onDestroy can still reach the other objects.
    // Behaviours that never woke get no onDestroy.
    for (GameObject* object : all)
        for (const auto& c : object->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                notifyDisabled(*b);
                if (b->awoken_) guardHook(*b, "onDestroy", [b] { b->onDestroy(); });
            }
    // Coroutine frames go before the objects, since destroying a frame runs the destructors of its
    // locals, which may still use them.
    for (auto& entry : routines_) destroyChain(entry.root);
    routines_.clear();
    if (active_ == this) active_ = nullptr;
    objects_.clear();
    services_.clear();
}

GameObject& Scene::createObject(std::string name, GameObject* parent)
{
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& created = *object;
    objects_.push_back(std::move(object));
    if (parent) {
        created.transform_->parent_ = parent->transform_;
        parent->transform_->children_.push_back(created.transform_);
        // An object made under an inactive parent starts inactive, so its behaviours do not wake
        // until the parent is activated.
        created.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return created;
}

void Scene::begin()
{
    if (begun_) return;
    // Set before the walk, so behaviours that an awake hook adds to active objects wake at once
    // through componentAdded.
    begun_ = true;
    for (GameObject* root : roots()) wakeTree(*root);
}

void Scene::endBuild(GameObject* root)
{
    if (building_ > 0) --building_;
    // Builds may nest: with two open, the inner call brings the count to 1 and wakes nothing, and
    // the outer one brings it to 0 and wakes its root.
    if (root && building_ == 0 && begun_) wakeTree(*root);
}

void Scene::wakeTree(GameObject& object)
{
    if (!object.activeInHierarchy() || object.isDestroyed()) return;
    // Indexed, with the size read again each step, because a hook may add components to this
    // object. The awoken_ and enableNotified_ flags make a second visit harmless.
    for (std::size_t i = 0; i < object.components().size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(object.components()[i].get())) {
            wake(*b);
            // Checked after awake, which may have disabled the behaviour or deactivated the
            // object. A disabled behaviour is thus awoken but not enabled.
            if (b->enabled_ && object.activeInHierarchy()) notifyEnabled(*b);
        }
    // Copy: a hook may add children.
    std::vector<Transform*> children = object.transform().children();
    for (Transform* child : children) wakeTree(child->gameObject());
}

void Scene::wake(Behaviour& b)
{
    if (b.awoken_) return;
    // Set before the hook, so a hook that leads back here cannot run awake twice.
    b.awoken_ = true;
    guardHook(b, "awake", [&b] { b.awake(); });
}

void Scene::notifyEnabled(Behaviour& b)
{
    // This flag pairs the hooks: onEnable runs again only after an onDisable, and notifyDisabled
    // does nothing unless onEnable came first.
    if (b.enableNotified_) return;
    b.enableNotified_ = true;
    guardHook(b, "onEnable", [&b] { b.onEnable(); });
    // A behaviour switched off and on again before its start stays in the queue once.
    if (!b.started_ && !b.queuedForStart_) {
        b.queuedForStart_ = true;
        startQueue_.push_back(&b);
    }
}

void Scene::notifyDisabled(Behaviour& b)
{
    if (!b.enableNotified_) return;
    b.enableNotified_ = false;
    guardHook(b, "onDisable", [&b] { b.onDisable(); });
}

void Scene::componentAdded(Component& component)
{
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (!b) return;
    behaviours_.push_back(b);
    ++behavioursAdded_;
    if (begun_ && building_ == 0 && component.gameObject().activeInHierarchy()) {
        wake(*b);
        if (b->enabled_) notifyEnabled(*b);
    }
}

void Scene::activationChanged(GameObject& root, bool wasActive)
{
    Transform* parent = root.transform().parent();
    bool parentActive = parent ? parent->gameObject().activeInHierarchy() : true;
    root.refreshActiveInHierarchy(parentActive);
    bool nowActive = root.activeInHierarchy();
    // Nothing changes in effect when, say, an object under an inactive parent is switched on, so
    // no hooks run.
    if (nowActive == wasActive) return;

    if (nowActive) {
        // The flags of the whole subtree are brought up to date before any hook runs, so hooks see
        // a consistent tree. A child that is itself switched off stays inactive and its subtree is
        // left alone.
        std::function<void(GameObject&)> refresh = [&](GameObject& o) {
            for (Transform* c : o.transform().children()) {
                c->gameObject().refreshActiveInHierarchy(true);
                if (c->gameObject().activeInHierarchy()) refresh(c->gameObject());
            }
        };
        refresh(root);
        if (begun_ && building_ == 0) wakeTree(root);
        return;
    }
    std::function<void(GameObject&)> deactivate = [&](GameObject& o) {
        bool was = o.activeInHierarchy_;
        if (&o != &root) o.refreshActiveInHierarchy(false);
        // An already inactive child had its hooks earlier, so its subtree is skipped. The root is
        // exempt because its flag was refreshed above and no longer tells what it was.
        if (&o != &root && !was) return;
        for (const auto& c : o.components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                notifyDisabled(*b);
                // notifyDisabled leaves routines running, so deactivation has to stop them itself.
                stopRoutines(*b);
            }
        for (Transform* c : o.transform().children()) deactivate(c->gameObject());
    };
    deactivate(root);
}

void Scene::runStarts()
{
    // Starts may enable more behaviours; those join the queue and start in this pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        // Cleared even if the start is skipped below, so that enabling the behaviour later can
        // queue it again.
        b->queuedForStart_ = false;
        if (b->started_ || !b->isActiveAndEnabled()) continue;
        b->started_ = true;
        guardHook(*b, "start", [b] { b->start(); });
    }
    startQueue_.clear();
}

void Scene::fixedUpdate()
{
    // The count is fixed first, so behaviours added by a hook wait for the next pass. Indexing
    // survives the vector growing, and the null check covers entries blanked by destruction.
    std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->isActiveAndEnabled()) guardHook(*b, "fixedUpdate", [b] { b->fixedUpdate(); });
    }
}

void Scene::update()
{
    std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->isActiveAndEnabled()) guardHook(*b, "update", [b] { b->update(); });
    }
}

void Scene::lateUpdate()
{
    std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->isActiveAndEnabled()) guardHook(*b, "lateUpdate", [b] { b->lateUpdate(); });
    }
}

std::vector<GameObject*> Scene::roots() const
{
    std::vector<GameObject*> r;
    for (const auto& o : objects_)
        if (!o->transform().parent()) r.push_back(o.get());
    return r;
}

void Scene::collectObjects(std::vector<GameObject*>& out, bool includeInactive) const
{
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        if (!includeInactive && !o.activeInHierarchy()) return;
        out.push_back(&o);
        for (Transform* c : o.transform().children()) visit(c->gameObject());
    };
    for (GameObject* root : roots()) visit(*root);
}

GameObject* Scene::findPath(std::string_view path) const
{
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    // "/A/B/C" gives the root name "A" and the rest "B/C"; "/A" leaves the rest empty. If several
    // roots share the name, each is tried until one has the rest of the path.
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& o : objects_) {
        if (o->transform().parent() || o->name() != rootName || o->isDestroyed()) continue;
        if (Transform* t = o->transform().find(rest)) return &t->gameObject();
    }
    return nullptr;
}

GameObject* Scene::findByName(std::string_view name, bool includeInactive) const
{
    std::vector<GameObject*> all;
    collectObjects(all, includeInactive);
    // The first match in depth-first order wins, and objects already marked for destruction are
    // passed over. Each call lists the scene anew.
    for (GameObject* o : all)
        if (o->name() == name && !o->isDestroyed()) return o;
    return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const
{
    std::vector<GameObject*> all;
    collectObjects(all, false);
    for (GameObject* o : all)
        if (o->compareTag(tag) && !o->isDestroyed()) return o;
    return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const
{
    std::vector<GameObject*> all, found;
    collectObjects(all, false);
    for (GameObject* o : all)
        if (o->compareTag(tag) && !o->isDestroyed()) found.push_back(o);
    return found;
}

void Scene::markForDestruction(GameObject& object)
{
    // The whole subtree is flagged but only its top is queued. A child queued before its parent
    // may be gone by its turn; its id then resolves to null.
    if (object.destroyPending_) return;
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.destroyPending_ = true;
        for (Transform* c : o.transform().children()) mark(c->gameObject());
    };
    mark(object);
    objectsToDestroy_.push_back(object.id());
}

void Scene::markForDestruction(Component& component)
{
    // An object cannot do without its transform, so destroying that destroys the object.
    if (dynamic_cast<Transform*>(&component)) {
        markForDestruction(component.gameObject());
        return;
    }
    componentsToDestroy_.push_back(component.id());
}

void Scene::endFrame()
{
    // onDestroy hooks may destroy more; keep going until nothing is left.
    while (!objectsToDestroy_.empty() || !componentsToDestroy_.empty()) {
        std::vector<ObjectId> components;
        // Swapped out first, since onDestroy hooks may append to the queue while this batch is
        // being walked. A component queued twice is found gone the second time.
        components.swap(componentsToDestroy_);
        for (ObjectId id : components)
            if (auto* c = static_cast<Component*>(detail::resolveObject(id))) destroyComponentNow(*c);
        std::vector<ObjectId> objects;
        objects.swap(objectsToDestroy_);
        for (ObjectId id : objects)
            if (auto* o = static_cast<GameObject*>(detail::resolveObject(id))) destroyNow(*o);
    }
    std::erase(behaviours_, nullptr);
    if (routinesDirty_) {
        // Stopped chains are freed here and not at the stop call, because a routine may stop
        // itself and a coroutine must be suspended when its frame is destroyed.
        std::erase_if(routines_, [](RoutineEntry& e) {
            if (e.owner) return false;
            destroyChain(e.root);
            return true;
        });
        routinesDirty_ = false;
    }
}

void Scene::destroyComponentNow(Component& component)
{
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        notifyDisabled(*b);
        stopRoutines(*b);
        if (b->awoken_) guardHook(*b, "onDestroy", [b] { b->onDestroy(); });
        // Blanked, not erased, so the positions of the others hold until endFrame compacts the
        // list.
        std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
        std::erase(startQueue_, b);
    }
    component.gameObject().removeComponent(component);
}

void Scene::destroyNow(GameObject& object)
{
    std::vector<GameObject*> subtree;
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        subtree.push_back(&o);
        for (Transform* c : o.transform().children()) visit(c->gameObject());
    };
    visit(object);
    // Two passes: the whole subtree is disabled and its routines stopped before the first
    // onDestroy runs.
    for (GameObject* o : subtree)
        for (const auto& c : o->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                notifyDisabled(*b);
                stopRoutines(*b);
            }
    for (GameObject* o : subtree)
        for (const auto& c : o->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                if (b->awoken_) guardHook(*b, "onDestroy", [b] { b->onDestroy(); });
                std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
                std::erase(startQueue_, b);
            }
    if (Transform* parent = object.transform().parent()) std::erase(parent->children_, &object.transform());
    object.transform_->parent_ = nullptr;
    // Parents precede children in subtree, so walking it backwards frees children first: A, B, C
    // is released as C, B, A.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) releaseObject(**it);
}

void Scene::releaseObject(GameObject& object)
{
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == &object; });
    if (it != objects_.end()) objects_.erase(it);
}

// --- routines ---------------------------------------------------------------

RoutineId Scene::startRoutine(Behaviour& owner, Routine routine)
{
    Routine::Handle root = routine.release();
    if (!root) return {};
    RoutineId id{nextRoutineId_++};
    // Runs up to the first wait. A routine that ends or fails before that is freed at once and is
    // not scheduled, though its id is still returned.
    if (!resume(RoutineEntry{&owner, root, id.value}, root)) {
        destroyChain(root);
        return id;
    }
    routines_.push_back(RoutineEntry{&owner, root, id.value});
    return id;
}

void Scene::stopRoutine(Behaviour& owner, RoutineId id)
{
    for (auto& e : routines_)
        if (e.owner == &owner && e.id == id.value) {
            e.owner = nullptr;
            routinesDirty_ = true;
        }
}

void Scene::stopRoutines(Behaviour& owner)
{
    for (auto& e : routines_)
        if (e.owner == &owner) {
            e.owner = nullptr;
            routinesDirty_ = true;
        }
}

std::size_t Scene::runningRoutines() const
{
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](const auto& e) { return e.owner; }));
}

// Only the innermost routine holds the current wait; those above it are suspended until their
// child finishes.
Routine::Handle Scene::leafOf(Routine::Handle root)
{
    Routine::Handle h = root;
    while (h.promise().child) h = h.promise().child;
    return h;
}

void Scene::destroyChain(Routine::Handle root)
{
    Routine::Handle h = root;
    while (h) {
        // Read before destroy, because the promise lives inside the frame being freed.
        Routine::Handle next = h.promise().child;
        h.destroy();
        h = next;
    }
}

// Runs the chain until it waits, ends or fails. When A awaits B, B is resumed at once; when B
// ends, its frame is freed and A goes on in the same call. The entry is passed by value because
// the routine may start another and make routines_ reallocate.
bool Scene::resume(RoutineEntry entry, Routine::Handle leaf)
{
    Routine::Handle h = leaf;
    for (;;) {
        h.resume();
        auto& promise = h.promise();
        // A failure is reported and ends the whole chain; it is not rethrown into the awaiting
        // parent. The caller frees the frames.
        if (promise.error) {
            try {
                std::rethrow_exception(promise.error);
            } catch (const std::exception& error) {
                detail::reportHookFailure(*entry.owner, "routine", error);
            } catch (...) {
                detail::reportHookFailure(*entry.owner, "routine");
            }
            return false;
        }
        if (promise.child) {
            promise.child.promise().parent = h;
            h = promise.child;
            continue;
        }
        if (h.done()) {
            Routine::Handle parent = promise.parent;
            if (!parent) return false;
            // Unlinked before the child is destroyed, so leafOf and destroyChain cannot follow a
            // freed handle.
            parent.promise().child = {};
            h.destroy();
            h = parent;
            continue;
        }
        return true;
    }
}

void Scene::tickRoutines()
{
    double now = Time::time();
    std::int64_t frame = Time::frameCount();
    // Routines started during this pass lie beyond count and wait for the next one.
    std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineEntry entry = routines_[i];
        if (!entry.owner) continue;
        Routine::Handle leaf = leafOf(entry.root);
        const auto& p = leaf.promise();
        // A wakeFrame of -1 means a timed wait. WaitSeconds{3} at time 2 sets wakeTime 5, and the
        // small tolerance keeps rounding in the summed time from costing a frame. NextFrame in
        // frame 10 is due from frame 11.
        bool due = p.wakeFrame >= 0 ? frame >= p.wakeFrame : now >= p.wakeTime - 1e-6;
        if (!due) continue;
        if (!resume(entry, leaf)) {
            // Finished or failed; the chain is released with the stopped ones.
            if (routines_[i].owner) routines_[i].owner = nullptr;
            routinesDirty_ = true;
        }
    }
}

}
