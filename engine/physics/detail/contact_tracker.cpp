// Contact tracking: touching pairs from Bullet's manifolds, compared step to step, sent to the
// behaviours of both objects.
#include "engine/physics/detail/contact_tracker.h"

#include <algorithm>
#include <tuple>

#include "engine/core/behaviour.h"
#include "engine/physics/detail/world_state.h"

namespace pel::detail {
namespace {

// Solid objects resting on each other hover around zero separation; this much gap still counts
// as touching, so a resting contact does not flicker between begin and end.
constexpr float touchingGap = 0.01f;

void deliver(GameObject* target, GameObject& other, void (Behaviour::*hook)(GameObject&), const char* hookName)
{
    if (!target || target->isDestroyed() || other.isDestroyed() || !target->activeInHierarchy()) return;
    const auto& components = target->components();
    // Behaviours added by a hook wait for the next event.
    std::size_t count = components.size();
    for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(components[i].get());
        if (!b || !b->isActiveAndEnabled()) continue;
        guardHook(*b, hookName, [&] { (b->*hook)(other); });
    }
}

}

ContactTracker::ContactTracker()
{
    previous_.reserve(256);
    current_.reserve(256);
    exits_.reserve(64);
    enters_.reserve(64);
    stays_.reserve(256);
}

void ContactTracker::collect(WorldState& state)
{
    current_.clear();
    btCollisionDispatcher& dispatcher = state.dispatcher();
    int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        int contacts = manifold->getNumContacts();
        if (contacts == 0) continue;
        int i0 = manifold->getBody0()->getUserIndex();
        int i1 = manifold->getBody1()->getUserIndex();
        if (i0 < 0 || i1 < 0 || i0 == i1) continue;
        auto a = static_cast<std::uint32_t>(std::min(i0, i1));
        auto b = static_cast<std::uint32_t>(std::max(i0, i1));
        const Entry& ea = state.entry(a);
        const Entry& eb = state.entry(b);
        bool trigger = ea.trigger || eb.trigger;
        // Kinematic and fixed things meeting each other is no collision.
        if (!trigger && !ea.dynamic && !eb.dynamic) continue;
        float gap = trigger ? 0.0f : touchingGap;
        bool touching = false;
        for (int k = 0; k < contacts && !touching; ++k) touching = manifold->getContactPoint(k).getDistance() <= gap;
        if (touching) current_.push_back(Pair{a, ea.generation, b, eb.generation, trigger});
    }
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.samePair(y); }),
                   current_.end());
    merge(state);
}

// Both lists are sorted: one walk finds what ended, what began and what goes on. A pair whose
// object has left the world meanwhile ends without an event.
void ContactTracker::merge(WorldState& state)
{
    exits_.clear();
    enters_.clear();
    stays_.clear();
    auto keyLess = [](const Pair& x, const Pair& y) {
        return std::tie(x.a, x.generationA, x.b, x.generationB) < std::tie(y.a, y.generationA, y.b, y.generationB);
    };
    std::size_t p = 0, c = 0;
    while (p < previous_.size() || c < current_.size()) {
        if (c == current_.size() || (p < previous_.size() && keyLess(previous_[p], current_[c]))) {
            const Pair& pair = previous_[p++];
            if (state.alive(pair.a, pair.generationA) && state.alive(pair.b, pair.generationB))
                exits_.push_back({pair, pair.trigger ? Kind::TriggerExit : Kind::CollisionExit});
            continue;
        }
        const Pair& pair = current_[c++];
        bool isNew = p == previous_.size() || keyLess(pair, previous_[p]);
        if (!isNew) ++p;
        if (isNew) enters_.push_back({pair, pair.trigger ? Kind::TriggerEnter : Kind::CollisionEnter});
        if (pair.trigger) stays_.push_back({pair, Kind::TriggerStay});
    }
    previous_.swap(current_);
}

// Exits first, then begins, then stays (a stay every step inside, the first step included).
void ContactTracker::dispatch(WorldState& state)
{
    for (const std::vector<Event>* list : {&exits_, &enters_, &stays_})
        for (std::size_t i = 0; i < list->size(); ++i) {
            deliverSide(state, (*list)[i], true);
            deliverSide(state, (*list)[i], false);
        }
}

void ContactTracker::deliverSide(WorldState& state, const Event& event, bool firstSide)
{
    const Pair& p = event.pair;
    // Hooks may have removed either side since the step.
    if (!state.alive(p.a, p.generationA) || !state.alive(p.b, p.generationB)) return;
    const Entry& self = state.entry(firstSide ? p.a : p.b);
    const Entry& other = state.entry(firstSide ? p.b : p.a);
    GameObject* otherObject = p.trigger ? other.primary : other.collisionOther;
    GameObject* primary = self.primary;
    GameObject* secondary = self.secondary;
    if (!otherObject) return;

    void (Behaviour::*hook)(GameObject&) = nullptr;
    const char* name = "";
    switch (event.kind) {
    case Kind::TriggerEnter: hook = &Behaviour::onTriggerEnter, name = "onTriggerEnter"; break;
    case Kind::TriggerStay: hook = &Behaviour::onTriggerStay, name = "onTriggerStay"; break;
    case Kind::TriggerExit: hook = &Behaviour::onTriggerExit, name = "onTriggerExit"; break;
    case Kind::CollisionEnter: hook = &Behaviour::onCollisionEnter, name = "onCollisionEnter"; break;
    case Kind::CollisionExit: hook = &Behaviour::onCollisionExit, name = "onCollisionExit"; break;
    }
    deliver(primary, *otherObject, hook, name);
    if (secondary && state.alive(firstSide ? p.a : p.b, firstSide ? p.generationA : p.generationB))
        deliver(secondary, *otherObject, hook, name);
}

}
