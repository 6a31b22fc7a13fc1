// Collider: refusing bad sizes at load, and joining and leaving the scene's physics world.
#include "engine/physics/collider.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/detail/world_state.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace pel {

// Ties a collider's life to the scene's physics world: the check made on waking decides whether
// enabling registers it, and disabling or destruction takes it out again through the world's
// shared state.
Collider::~Collider()
{
    if (registered_)
        if (auto* world = gameObject().scene().service<PhysicsWorld>()) world->state().removeCollider(*this);
}

void Collider::awake()
{
    std::string why = problem();
    if (why.empty()) return;
    refused_ = true;
    logLine(typeName(), " on ", gameObject().path(), ": ", why, "; the collider is left out");
}

void Collider::onEnable()
{
    if (!refused_) PhysicsWorld::of(gameObject().scene()).state().addCollider(*this);
}

void Collider::onDisable()
{
    if (auto* world = gameObject().scene().service<PhysicsWorld>()) world->state().removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const
{
    // The climb starts on the collider's own object, so a body there wins over one higher up; a
    // disabled or refused body is passed over and the search goes on to its parent.
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* body = t->gameObject().getComponent<Rigidbody>(); body && body->isActiveAndEnabled() && !body->isRefused())
            return body;
    return nullptr;
}

}
