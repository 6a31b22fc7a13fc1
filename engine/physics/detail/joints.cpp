// Configurable joints as Bullet six-axis constraints, made when both bodies are in the world and
// given new limits whenever the joint's fields change.
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/world_state.h"

namespace pel::detail {

// On each sync the joint records are walked, the entries each joint should tie are worked out, and
// its constraint is destroyed, created or updated to match. A record keeps the slots and
// generations it was built from, so a slot reused by another body leads to a rebuild. Dropping a
// constraint leaves its record in place, and a later sync can build it again once both sides are
// usable.
void WorldState::destroyConstraint(JointRecord& record)
{
    if (!record.constraint) return;
    world_->removeConstraint(record.constraint.get());
    record.constraint.reset();
    record.bodyEntry = record.connectedEntry = -1;
}

// A Bullet constraint refers directly to its bodies, so those on a slot must go before the body in
// it is freed.
void WorldState::releaseJointsOf(int slot)
{
    for (auto& record : joints_)
        if (record.constraint && (record.bodyEntry == slot || record.connectedEntry == slot)) destroyConstraint(record);
}

void WorldState::createConstraint(JointRecord& record, int bodyEntry, int connectedEntry)
{
    auto* body = btRigidBody::upcast(entries_[static_cast<std::size_t>(bodyEntry)].object.get());
    btTransform frameInBody(btQuaternion::getIdentity(), toBt(record.joint->anchor));
    if (connectedEntry >= 0) {
        // Without rotation, a body at x = 5 with its anchor at x = 1 and a connected body at x = 2
        // give a frame at x = 4; both frames then meet at x = 6.
        auto* connected = btRigidBody::upcast(entries_[static_cast<std::size_t>(connectedEntry)].object.get());
        // The connected side's frame is wherever the joint sits now: the joint starts relaxed.
        btTransform frameInConnected = connected->getWorldTransform().inverse() * body->getWorldTransform() * frameInBody;
        record.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*body, *connected, frameInBody, frameInConnected);
    } else {
        // Bullet's one-body form holds the body against a fixed frame, taken from where the anchor
        // is at this moment.
        record.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*body, frameInBody);
    }
    record.bodyEntry = bodyEntry;
    record.connectedEntry = connectedEntry;
    record.bodyGeneration = entries_[static_cast<std::size_t>(bodyEntry)].generation;
    // The 0 is only a filler: syncJoints skips this comparison when the connected entry is
    // negative.
    record.connectedGeneration = connectedEntry >= 0 ? entries_[static_cast<std::size_t>(connectedEntry)].generation : 0;
    // Forced, because a rebuilt record may still hold equal settings from its last constraint, and
    // the new one would then get no limits.
    applyLimits(record, true);
    // The true turns off collisions between the two linked bodies.
    world_->addConstraint(record.constraint.get(), true);
}

void WorldState::applyLimits(JointRecord& record, bool force)
{
    const ConfigurableJoint& j = *record.joint;
    std::array<JointMotion, 6> motion{j.xMotion, j.yMotion, j.zMotion, j.angularXMotion, j.angularYMotion, j.angularZMotion};
    if (!force && motion == record.appliedMotion && j.linearLimit == record.appliedLinearLimit &&
        j.angularLimit == record.appliedAngularLimit)
        return;
    record.appliedMotion = motion;
    record.appliedLinearLimit = j.linearLimit;
    record.appliedAngularLimit = j.angularLimit;
    // The sign is dropped so that a Limited axis keeps low at or below high; a negative limit
    // would otherwise swap them and free the axis. A linearLimit of -0.5 gives -0.5 to 0.5.
    float linear = std::fabs(j.linearLimit);
    float angular = std::fabs(j.angularLimit) * static_cast<float>(M_PI / 180.0);
    btVector3 linearLow, linearHigh, angularLow, angularHigh;
    for (int axis = 0; axis < 3; ++axis) {
        // Bullet reads a lower limit above the upper one as free.
        auto limits = [](JointMotion m, float limit, float& low, float& high) {
            if (m == JointMotion::Locked) low = high = 0;
            else if (m == JointMotion::Limited) low = -limit, high = limit;
            else low = 1, high = -1;
        };
        // Motions 0 to 2 are linear and 3 to 5 angular, so axis 1 takes yMotion here and
        // angularYMotion, at index 4, below.
        limits(motion[static_cast<std::size_t>(axis)], linear, linearLow[axis], linearHigh[axis]);
        limits(motion[static_cast<std::size_t>(axis + 3)], angular, angularLow[axis], angularHigh[axis]);
    }
    record.constraint->setLinearLowerLimit(linearLow);
    record.constraint->setLinearUpperLimit(linearHigh);
    record.constraint->setAngularLowerLimit(angularLow);
    record.constraint->setAngularUpperLimit(angularHigh);
}

void WorldState::syncJoints()
{
    for (auto& record : joints_) {
        ConfigurableJoint& j = *record.joint;
        Rigidbody* own = j.gameObject().getComponent<Rigidbody>();
        int bodyEntry = own && own->registered_ && entries_[static_cast<std::size_t>(own->entry_)].inWorld ? own->entry_ : -1;
        // A refused body said so already.
        if (!own && !j.warnedNoBody_) {
            j.warnedNoBody_ = true;
            logLine("ConfigurableJoint on ", j.gameObject().path(), ": its object has no Rigidbody; the joint does nothing");
        }
        // -1: the world; -2: a connected body that is not in the world (yet).
        int connectedEntry = -1;
        if (Rigidbody* other = j.connectedBody.get()) {
            connectedEntry = other->registered_ && entries_[static_cast<std::size_t>(other->entry_)].inWorld ? other->entry_ : -2;
            // A joint whose connected body is its own has nothing to hold against, so it counts as
            // unusable.
            if (other == own) connectedEntry = -2;
        }
        bool usable = bodyEntry >= 0 && connectedEntry != -2;
        if (record.constraint) {
            bool same = usable && record.bodyEntry == bodyEntry && record.connectedEntry == connectedEntry &&
                        record.bodyGeneration == entries_[static_cast<std::size_t>(bodyEntry)].generation &&
                        (connectedEntry < 0 || record.connectedGeneration == entries_[static_cast<std::size_t>(connectedEntry)].generation);
            if (!same) destroyConstraint(record);
        }
        if (!record.constraint && usable) createConstraint(record, bodyEntry, connectedEntry);
        // A constraint made just above already has its limits, so this acts only when fields
        // changed on one that was kept.
        if (record.constraint) applyLimits(record, false);
    }
}

}
