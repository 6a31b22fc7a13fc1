// Ray casts: the nearest solid hit along a ray, trigger volumes and what the ray starts in left out.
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
        return object->getUserIndex() >= 0 && !(object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // A hit at the very start means the ray begins inside that shape.
        if (result.m_hitFraction <= 0) return m_closestHitFraction;
        part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};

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
