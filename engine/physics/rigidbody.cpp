// Rigidbody: refusing a bad mass at load, joining the world, velocities and forces.
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/world_state.h"
#include "engine/physics/physics_world.h"

namespace pel {
namespace {

// Ties a Rigidbody to its scene's WorldState: it joins when enabled and leaves when disabled or
// destroyed. Velocity reads come from the Bullet body when there is one, and from the stored copy
// otherwise. Forces and torques do not reach Bullet here; they add up in pending fields until the
// next physics step. awake must run before onEnable, because its mass check decides whether the
// body may join.
btRigidBody* bulletBody(const Rigidbody& body)
{
    auto* world = body.gameObject().scene().service<PhysicsWorld>();
    return world ? world->state().rigidBody(body) : nullptr;
}

}

Rigidbody::~Rigidbody()
{
    if (registered_)
        if (auto* world = gameObject().scene().service<PhysicsWorld>()) world->state().removeBody(*this);
}

void Rigidbody::awake()
{
    // NaN and negative masses fail the first test, infinity the second.
    if (mass > 0 && std::isfinite(mass)) return;
    refused_ = true;
    logLine("Rigidbody on ", gameObject().path(), ": mass must be above zero (it is ", mass, "); the body is left out");
}

void Rigidbody::onEnable()
{
    if (!refused_) PhysicsWorld::of(gameObject().scene()).state().addBody(*this);
}

void Rigidbody::onDisable()
{
    // Looks the world up without creating one, since leaving must not bring a new world into
    // being.
    if (auto* world = gameObject().scene().service<PhysicsWorld>()) world->state().removeBody(*this);
}

Vec3 Rigidbody::velocity() const
{
    btRigidBody* body = bulletBody(*this);
    return body ? detail::toVec3(body->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(const Vec3& v)
{
    if (isKinematic) return;
    // Stored even when a Bullet body exists, so that velocity has a value to return once there is
    // none.
    velocity_ = v;
    if (btRigidBody* body = bulletBody(*this)) body->setLinearVelocity(detail::toBt(v));
}

Vec3 Rigidbody::angularVelocity() const
{
    btRigidBody* body = bulletBody(*this);
    return body ? detail::toVec3(body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w)
{
    if (isKinematic) return;
    angularVelocity_ = w;
    if (btRigidBody* body = bulletBody(*this)) body->setAngularVelocity(detail::toBt(w));
}

void Rigidbody::teleport(const Vec3& position, const Quat& rotation)
{
    transform().setPosition(position);
    transform().setRotation(rotation);
    teleported_ = true;
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode)
{
    if (isKinematic) return;
    float step = Time::fixedDeltaTime();
    // A refused body can still be given forces, so a mass that is not above zero counts as 1 here
    // to keep the divisions below defined.
    float m = mass > 0 ? mass : 1;
    switch (mode) {
    // With a step of 0.02 s and a mass of 2, a force of 10 adds 10 * 0.02 / 2 = 0.1 m/s, while an
    // impulse of 10 adds 5 m/s.
    case ForceMode::Force: pendingVelocityChange_ += force * (step / m); break;
    case ForceMode::Acceleration: pendingVelocityChange_ += force * step; break;
    case ForceMode::Impulse: pendingVelocityChange_ += force / m; break;
    case ForceMode::VelocityChange: pendingVelocityChange_ += force; break;
    }
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode)
{
    if (isKinematic) return;
    float step = Time::fixedDeltaTime();
    switch (mode) {
    // Kept as an angular impulse, apart from the velocity changes below, because turning it into a
    // spin takes the body's inertia and not just its mass.
    case ForceMode::Force: pendingAngularImpulse_ += torque * step; break;
    case ForceMode::Impulse: pendingAngularImpulse_ += torque; break;
    case ForceMode::Acceleration: pendingAngularVelocityChange_ += torque * step; break;
    case ForceMode::VelocityChange: pendingAngularVelocityChange_ += torque; break;
    }
}

PELAGORA_RECORD(RigidbodyConstraints);
PELAGORA_COMPONENT(Rigidbody);

}
