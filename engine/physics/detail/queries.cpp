// Ray casts: the nearest solid hit along a ray, trigger volumes and what the ray starts in left out;
// a rigid body's shape swept along a line.
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/world_state.h"
#include "engine/physics/physics.h"

namespace pel::detail {
namespace {

// Bullet's ray tests never go to infinity; a hundred kilometres is past anything in a scene.
constexpr float longestRay = 1e5f;

class SolidRayCallback final : public btCollisionWorld::ClosestRayResultCallback {
public:
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int part = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object->getUserIndex() >= 0 && !(proxy->m_collisionFilterGroup & groupCharactersOnly) &&
               !(object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // A hit at the very start means the ray begins inside that shape.
        if (result.m_hitFraction <= 0) return m_closestHitFraction;
        part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};

// The nearest surface that the swept shape moves into; surfaces it moves away from or slides along
// (within a few hundredths of a degree: touching contacts carry a little noise) do not count, so a
// shape resting on the floor can be lifted or pushed across it.
class BodySweepCallback final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    BodySweepCallback(const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), direction_((to - from).normalized())
    {
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.dot(direction_) > -1e-3f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    btVector3 direction_;
};

}

// Candidates by their bounds, as for the character's sweeps (Bullet's broadphase query allocates).
// Everything solid counts but the body's own parts, trigger volumes, characters and what only
// characters meet.
bool WorldState::sweepBody(const Rigidbody& rb, const Vec3& from, const Vec3& to, const Quat& rotation, float& fraction, Vec3& normal)
{
    if (!rb.registered_ || rb.entry_ < 0) return false;
    refresh();
    const Entry& self = entries_[static_cast<std::size_t>(rb.entry_)];
    const btCollisionShape* bodyShape = self.object->getCollisionShape();
    // Nothing solid to sweep.
    if (bodyShape->getShapeType() == EMPTY_SHAPE_PROXYTYPE) return false;
    btTransform start = toBt(from, rotation), end = toBt(to, rotation);
    if ((end.getOrigin() - start.getOrigin()).length2() < 1e-12f) return false;
    // A body of several parts sweeps as the box around them.
    btVector3 low, high;
    bodyShape->getAabb(btTransform::getIdentity(), low, high);
    btBoxShape box((high - low) * 0.5f);
    const btConvexShape* shape = bodyShape->isConvex() ? static_cast<const btConvexShape*>(bodyShape) : &box;
    if (!bodyShape->isConvex()) {
        btVector3 middle = (high + low) * 0.5f;
        start.setOrigin(start(middle));
        end.setOrigin(end(middle));
    }
    btVector3 sweptLow, sweptHigh, endLow, endHigh;
    shape->getAabb(start, sweptLow, sweptHigh);
    shape->getAabb(end, endLow, endHigh);
    sweptLow.setMin(endLow);
    sweptHigh.setMax(endHigh);
    BodySweepCallback callback(start.getOrigin(), end.getOrigin());
    for (Entry& other : entries_) {
        if (!other.live || !other.inWorld || &other == &self || other.root == self.root) continue;
        if (other.kind == EntryKind::Controller || other.group == groupCharactersOnly) continue;
        if (other.object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) continue;
        const btBroadphaseProxy* proxy = other.object->getBroadphaseHandle();
        if (!proxy || !TestAabbAgainstAabb2(sweptLow, sweptHigh, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
        btCollisionWorld::objectQuerySingle(shape, start, end, other.object.get(), other.object->getCollisionShape(),
                                            other.object->getWorldTransform(), callback, 0);
    }
    if (!callback.hasHit()) return false;
    fraction = callback.m_closestHitFraction;
    normal = toVec3(callback.m_hitNormalWorld.normalized());
    return true;
}

bool WorldState::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit)
{
    float length = glm::length(direction);
    if (!(maxDistance > 0) || !(length > 0) || !std::isfinite(length)) return false;
    refresh();
    float distance = std::min(maxDistance, longestRay);
    btVector3 from = toBt(origin);
    btVector3 to = toBt(origin + direction / length * distance);
    SolidRayCallback callback(from, to);
    // The GJK cast is exact on flat faces, where the default one is off by millimetres.
    callback.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world_->rayTest(from, to, callback);
    if (!callback.hasHit()) return false;
    const Entry& e = entries_[static_cast<std::size_t>(callback.m_collisionObject->getUserIndex())];
    hit = RaycastHit{};
    hit.point = toVec3(callback.m_hitPointWorld);
    hit.normal = toVec3(callback.m_hitNormalWorld.normalized());
    hit.distance = callback.m_closestHitFraction * distance;
    switch (e.kind) {
    case EntryKind::Collider:
        hit.collider = e.collider;
        hit.rigidbody = e.body;
        hit.gameObject = e.body ? &e.body->gameObject() : &e.collider->gameObject();
        break;
    case EntryKind::Body:
        hit.rigidbody = e.body;
        hit.gameObject = &e.body->gameObject();
        // A compound reports which part; a body of one collider has that one.
        if (e.partColliders.size() == 1) hit.collider = e.partColliders[0];
        else if (callback.part >= 0 && static_cast<std::size_t>(callback.part) < e.partColliders.size())
            hit.collider = e.partColliders[static_cast<std::size_t>(callback.part)];
        break;
    case EntryKind::Controller:
        hit.controller = e.controller;
        hit.gameObject = &e.controller->gameObject();
        break;
    }
    return true;
}

}
