// Moving a character controller: out of anything it was pushed into, then along the motion with
// capsule sweeps, sliding along what it meets; over steps no higher than its step offset. What only
// characters meet is no floor: landing on it turns the fall into a slide off its edge.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/world_state.h"

namespace pel::detail {
namespace {

constexpr int slideIterations = 4;
constexpr int recoveryIterations = 4;
// Overlaps shallower than this are left alone (the solver's own slop).
constexpr float allowedPenetration = 1e-4f;

// Solid things stop the controller, except its own parts and what it carries (anything below its
// object, such as a crate held in front of the camera: it moves along and must not hold it back).
bool blocks(const WorldState& state, const btCollisionObject* object, const btCollisionObject* self, const GameObject* root)
{
    if (object == self || object->getUserIndex() < 0) return false;
    if (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    const Entry& other = state.entry(static_cast<std::uint32_t>(object->getUserIndex()));
    return other.root != root && !other.primary->transform().isChildOf(root->transform());
}

class SweepCallback final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepCallback(const btVector3& from, const btVector3& to, const WorldState& state, const Entry& self)
        : ClosestConvexResultCallback(from, to), state_(state), self_(self.object.get()), root_(self.root), direction_(to - from)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return blocks(state_, static_cast<const btCollisionObject*>(proxy->m_clientObject), self_, root_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // A surface the motion moves away from does not hold it back.
        if (normal.dot(direction_) >= 0) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    const WorldState& state_;
    const btCollisionObject* self_;
    const GameObject* root_;
    btVector3 direction_;
};

// The deepest overlap of the capsule, and which way pushes it out.
class PenetrationCallback final : public btCollisionWorld::ContactResultCallback {
public:
    PenetrationCallback(const WorldState& state, const Entry& self) : state_(state), self_(self.object.get()), root_(self.root) {}
    float depth = 0;
    btVector3 push{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return blocks(state_, static_cast<const btCollisionObject*>(proxy->m_clientObject), self_, root_);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int, const btCollisionObjectWrapper* second,
                             int, int) override
    {
        float distance = point.getDistance();
        if (distance >= depth) return 0;
        const btCollisionObject* other = first->getCollisionObject() == self_ ? second->getCollisionObject() : first->getCollisionObject();
        if (!blocks(state_, other, self_, root_)) return 0;
        depth = distance;
        // The normal points from the second object towards the first.
        push = (first->getCollisionObject() == self_ ? point.m_normalWorldOnB : -point.m_normalWorldOnB) * -distance;
        return 0;
    }

private:
    const WorldState& state_;
    const btCollisionObject* self_;
    const GameObject* root_;
};

}

// Candidates come from the broadphase bounds directly: Bullet's own overlap query allocates a
// traversal stack on every call, and this runs on every move.
int WorldState::recoverFromPenetration(Entry& self, Vec3& centre)
{
    int moves = 0;
    for (int i = 0; i < recoveryIterations; ++i) {
        self.object->setWorldTransform(toBt(centre, Quat(1, 0, 0, 0)));
        btVector3 low, high;
        self.object->getCollisionShape()->getAabb(self.object->getWorldTransform(), low, high);
        PenetrationCallback callback(*this, self);
        for (Entry& other : entries_) {
            if (!other.live || !other.inWorld || !blocks(*this, other.object.get(), self.object.get(), self.root)) continue;
            const btBroadphaseProxy* proxy = other.object->getBroadphaseHandle();
            if (!proxy || !TestAabbAgainstAabb2(low, high, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
            world_->contactPairTest(self.object.get(), other.object.get(), callback);
        }
        if (callback.depth > -allowedPenetration) break;
        centre += toVec3(callback.push);
        ++moves;
    }
    return moves;
}

// Like Bullet's convexSweepTest, but finding candidates by their bounds here: the broadphase query
// allocates on every call.
bool WorldState::sweep(Entry& self, const Vec3& from, const Vec3& to, float& fraction, Vec3& normal, int* hitEntry)
{
    if (hitEntry) *hitEntry = -1;
    btVector3 a = toBt(from), b = toBt(to);
    if ((b - a).length2() < 1e-12f) return false;
    auto* shape = static_cast<btConvexShape*>(self.object->getCollisionShape());
    btTransform start(btQuaternion::getIdentity(), a), end(btQuaternion::getIdentity(), b);
    btVector3 low, high, endLow, endHigh;
    shape->getAabb(start, low, high);
    shape->getAabb(end, endLow, endHigh);
    low.setMin(endLow);
    high.setMax(endHigh);
    SweepCallback callback(a, b, *this, self);
    for (Entry& other : entries_) {
        if (!other.live || !other.inWorld || !blocks(*this, other.object.get(), self.object.get(), self.root)) continue;
        const btBroadphaseProxy* proxy = other.object->getBroadphaseHandle();
        if (!proxy || !TestAabbAgainstAabb2(low, high, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
        btCollisionWorld::objectQuerySingle(shape, start, end, other.object.get(), other.object->getCollisionShape(),
                                            other.object->getWorldTransform(), callback, 0);
    }
    if (!callback.hasHit()) return false;
    fraction = callback.m_closestHitFraction;
    normal = toVec3(callback.m_hitNormalWorld.normalized());
    if (hitEntry) *hitEntry = callback.m_hitCollisionObject->getUserIndex();
    return true;
}

// Sweeps reach one skin width past the motion, so something within the skin still counts as
// touched (standing on a floor stays grounded) while the capsule stops a skin width short of it.
Vec3 WorldState::slide(Entry& self, CharacterController& cc, Vec3 centre, Vec3 motion, int& flags)
{
    float skin = std::max(0.0f, cc.skinWidth);
    float floorCos = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 89.0f)));
    Vec3 intended = motion;
    Vec3 remaining = motion;
    for (int i = 0; i < slideIterations; ++i) {
        float length = glm::length(remaining);
        if (length < 1e-6f) break;
        Vec3 direction = remaining / length;
        float fraction = 1;
        Vec3 n;
        int met = -1;
        if (!sweep(self, centre, centre + direction * (length + skin), fraction, n, &met)) {
            centre += remaining;
            break;
        }
        float travel = std::clamp(fraction * (length + skin) - skin, 0.0f, length);
        centre += direction * travel;
        bool floor = n.y >= floorCos;
        if (floor && met >= 0 && entries_[static_cast<std::size_t>(met)].group == groupCharactersOnly) {
            // Nothing stands here: what is left of the motion, its fall included, goes outward.
            const Entry& volume = entries_[static_cast<std::size_t>(met)];
            Vec3 out = centre - toVec3(volume.object->getWorldTransform().getOrigin());
            out.y = 0;
            out = glm::dot(out, out) > 1e-8f ? glm::normalize(out) : Vec3(1, 0, 0);
            Vec3 rest = direction * (length - travel);
            flags |= collidedSides;
            remaining = Vec3(rest.x, 0, rest.z) + out * std::max(0.0f, -rest.y);
            intended = remaining;
            continue;
        }
        if (floor) flags |= collidedBelow;
        else if (n.y <= -floorCos) flags |= collidedAbove;
        else flags |= collidedSides;

        Vec3 rest = direction * (length - travel);
        // Floor stops the fall instead of letting it slide down a gentle slope.
        if (floor && rest.y < 0) rest.y = 0;
        rest -= n * glm::dot(rest, n);
        // Walls and steep slopes are not climbed by pushing against them.
        if (!floor && rest.y > 0 && intended.y <= 0) rest.y = 0;
        // In a corner the slide would turn back on itself: stop there.
        if (glm::dot(rest, intended) <= 0) break;
        remaining = rest;
    }
    return centre;
}

// Steps are climbed from the ground only: in the air a step would add to the jump, and a jump
// beside a locker would end on top of it. On the ground: the last move ended on a floor, or one is
// within a few centimetres below (a capsule nudged up by the edge it walks against).
bool WorldState::onGround(Entry& self, const CharacterController& cc, const Vec3& centre)
{
    if (cc.flags_ & collidedBelow) return true;
    constexpr float reach = 0.05f;
    float fraction = 1;
    Vec3 n;
    int met = -1;
    float floorCos = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 89.0f)));
    return sweep(self, centre, centre - Vec3(0, std::max(0.0f, cc.skinWidth) + reach, 0), fraction, n, &met) && n.y >= floorCos &&
           entries_[static_cast<std::size_t>(met)].group != groupCharactersOnly;
}

// Three passes: up (the rise of the motion plus the step offset when walking on the ground), across, and down
// (the fall of the motion plus whatever of the step offset was climbed).
int WorldState::moveController(CharacterController& cc, const Vec3& displacement)
{
    if (!cc.registered_) return collidedNone;
    // Colliders that joined since the last step must be there to bump into.
    if (placementDirty_) refresh();
    Entry& self = entries_[static_cast<std::size_t>(cc.entry_)];
    Transform& t = cc.transform();
    Vec3 offset = t.rotation() * cc.center;
    Vec3 start = t.position() + offset;
    Vec3 centre = start;
    int flags = collidedNone;
    recoverFromPenetration(self, centre);

    float skin = std::max(0.0f, cc.skinWidth);
    Vec3 across(displacement.x, 0, displacement.z);
    float rise = std::max(displacement.y, 0.0f);
    float stepUp = cc.stepOffset > 0 && glm::dot(across, across) > 1e-12f && onGround(self, cc, centre) ? cc.stepOffset : 0.0f;
    float raised = rise + stepUp;
    if (raised > 0) {
        float fraction = 1;
        Vec3 n;
        if (sweep(self, centre, centre + Vec3(0, raised + skin, 0), fraction, n)) {
            float room = std::clamp(fraction * (raised + skin) - skin, 0.0f, raised);
            if (rise > 0 && room < rise + 1e-5f) flags |= collidedAbove;
            raised = room;
        }
        centre.y += raised;
    }
    float climbed = std::max(0.0f, raised - rise);
    if (glm::dot(across, across) > 0) centre = slide(self, cc, centre, across, flags);
    float fall = std::min(displacement.y, 0.0f) - climbed;
    if (fall < 0) centre = slide(self, cc, centre, Vec3(0, fall, 0), flags);

    t.setPosition(centre - offset);
    self.position = t.position();
    self.rotation = t.rotation();
    self.object->setWorldTransform(toBt(self.position + self.rotation * cc.center, Quat(1, 0, 0, 0)));
    world_->updateSingleAabb(self.object.get());
    cc.flags_ = flags;
    float dt = Time::deltaTime();
    cc.velocity_ = dt > 0 ? (centre - start) / dt : Vec3(0);
    return flags;
}

}
