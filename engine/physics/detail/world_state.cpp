// The world's bookkeeping: entries, where each collider goes, shapes and poses kept in step with
// the scene, body settings, and the physics step itself.
#include "engine/physics/detail/world_state.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/physics.h"

namespace pel::detail {
namespace {

// Pairs of one body or controller never meet; otherwise the groups decide.
class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(WorldState& state) : state_(state) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        // Both sides must accept the other: one group missing from either mask is enough to keep
        // the pair apart.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        int i0 = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex();
        int i1 = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex();
        // An index below zero belongs to no entry, so there is no root to compare.
        if (i0 < 0 || i1 < 0) return true;
        // A trigger riding a body has that body's object as its root, as the body itself does, so
        // the two never pair up.
        return state_.entry(static_cast<std::uint32_t>(i0)).root != state_.entry(static_cast<std::uint32_t>(i1)).root;
    }

private:
    WorldState& state_;
};

Vec3 scaledCenter(const ColliderShape& shape, const Vec3& scale)
{
    // A mesh has no centre of its own to add: its vertices are scaled about the object's origin as
    // they are.
    return shape.kind == ColliderShape::Kind::Mesh ? Vec3(0) : shape.center * scale;
}

// A collider's world pose, its centre included.
btTransform colliderPose(const Collider& c, const ColliderShape& shape, const Vec3& scale)
{
    Transform& t = c.transform();
    Quat q = t.rotation();
    return toBt(t.position() + q * scaledCenter(shape, scale), q);
}

}

// The table is symmetric, and has to stay so: the pair filter asks both sides, so a group added to
// one mask alone changes nothing. Static solids, for example, leave out kinematic bodies, and
// kinematic bodies leave out static solids. Characters-only colliders pair with nothing here.
int maskOf(int group)
{
    switch (group) {
    case groupStaticSolid: return groupDynamic | groupMovingTrigger;
    case groupStaticTrigger: return groupDynamic | groupKinematic | groupMovingTrigger;
    case groupDynamic: return groupStaticSolid | groupStaticTrigger | groupDynamic | groupKinematic | groupMovingTrigger;
    case groupKinematic: return groupStaticTrigger | groupDynamic | groupMovingTrigger;
    case groupCharactersOnly: return 0;
    default: return groupStaticSolid | groupStaticTrigger | groupDynamic | groupKinematic | groupMovingTrigger;
    }
}

WorldState::WorldState()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), configuration_.get()))
{
    // The filter looks entries up through this object while Bullet forms pairs, so it is in place
    // before anything is added.
    pairFilter_ = std::make_unique<PairFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
    // Gravity, forces and drag are integrated here before each step; Bullet only sees velocities.
    world_->setGravity(btVector3(0, 0, 0));
    // Fixed objects are updated when they move, not every step.
    world_->setForceUpdateAllAabbs(false);
    // Room for a usual scene up front. Past it the vector grows and moves its entries, so hold a
    // slot number, not a reference, across an allocation.
    entries_.reserve(256);
    colliders_.reserve(256);
    bodies_.reserve(64);
}

WorldState::~WorldState()
{
    // The filter reads the entries, so it is unhooked before they are taken apart. Joints go next,
    // while the bodies they refer to are still in the world.
    world_->getPairCache()->setOverlapFilterCallback(nullptr);
    for (auto& record : joints_) destroyConstraint(record);
    for (auto& e : entries_)
        if (e.live) removeFromWorld(e);
    // Components that outlive the world must not reach back into it.
    for (Collider* c : colliders_) {
        c->registered_ = c->placed_ = false;
        c->entry_ = c->bodyEntry_ = -1;
    }
    for (Rigidbody* b : bodies_) {
        b->registered_ = false;
        b->entry_ = -1;
    }
    for (CharacterController* c : controllers_) {
        c->registered_ = false;
        c->entry_ = -1;
    }
    for (auto& j : joints_) j.joint->registered_ = false;
}

// --- entries ----------------------------------------------------------------

int WorldState::allocateEntry(EntryKind kind)
{
    // Freed slots are used again, last freed first. The generation tells one use of a slot from
    // the next: a slot freed at generation 4 comes back as 5. A new slot may move the whole
    // vector, which invalidates any Entry reference taken earlier.
    int slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<int>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[static_cast<std::size_t>(slot)];
    std::uint32_t generation = e.generation + 1;
    e = Entry{};
    e.generation = generation;
    e.kind = kind;
    e.live = true;
    return slot;
}

// The order matters: joints let go of the body first, then the object leaves the world, and only
// then does the reset of the entry destroy the object and its shapes. The generation survives the
// reset so that the next use can count on from it.
void WorldState::freeEntry(int slot)
{
    Entry& e = entries_[static_cast<std::size_t>(slot)];
    if (e.kind == EntryKind::Body) releaseJointsOf(slot);
    removeFromWorld(e);
    std::uint32_t generation = e.generation;
    e = Entry{};
    e.generation = generation;
    freeSlots_.push_back(slot);
}

void WorldState::addToWorld(Entry& e, int slot)
{
    if (e.inWorld) return;
    // The slot is how a Bullet object leads back to its entry, in the pair filter and in ray
    // casts. It is set before the object is added, since adding may already ask the filter about
    // pairs.
    e.object->setUserIndex(slot);
    if (auto* body = btRigidBody::upcast(e.object.get())) world_->addRigidBody(body, e.group, maskOf(e.group));
    else world_->addCollisionObject(e.object.get(), e.group, maskOf(e.group));
    // Fixed objects sleep: nothing moves them but us, and we update their bounds ourselves.
    if (e.group == groupStaticSolid || e.group == groupStaticTrigger || (e.group == groupCharactersOnly && !e.body))
        e.object->forceActivationState(ISLAND_SLEEPING);
    else e.object->forceActivationState(DISABLE_DEACTIVATION);
    e.inWorld = true;
}

// Does nothing for an entry that is not in the world, so callers need not check, and an entry
// whose object was never made can be freed too.
void WorldState::removeFromWorld(Entry& e)
{
    if (!e.inWorld) return;
    if (auto* body = btRigidBody::upcast(e.object.get())) world_->removeRigidBody(body);
    else world_->removeCollisionObject(e.object.get());
    e.inWorld = false;
}

// Null for a body without an entry. The pointer lasts only as long as that entry.
btRigidBody* WorldState::rigidBody(const Rigidbody& body) const
{
    if (body.entry_ < 0) return nullptr;
    return btRigidBody::upcast(entries_[static_cast<std::size_t>(body.entry_)].object.get());
}

// --- registration -----------------------------------------------------------

void WorldState::addCollider(Collider& c)
{
    // Only noted here. The next refresh finds the collider's place, so it does not matter whether
    // a collider or the body above it is added first.
    if (c.registered_) return;
    c.registered_ = true;
    c.placed_ = false;
    colliders_.push_back(&c);
    placementDirty_ = true;
}

void WorldState::removeCollider(Collider& c)
{
    if (!c.registered_) return;
    // While the collider still knows its slots: this frees its own entry or marks the body it was
    // part of for a rebuild.
    unplace(c);
    c.registered_ = false;
    std::erase(colliders_, &c);
}

// Makes the entry with an empty shape and leaves it out of the world. The next refresh builds the
// real shape from the colliders, works out mass and inertia, and only then adds the body.
void WorldState::addBody(Rigidbody& rb)
{
    if (rb.registered_) return;
    rb.registered_ = true;
    bodies_.push_back(&rb);
    int slot = allocateEntry(EntryKind::Body);
    Entry& e = entries_[static_cast<std::size_t>(slot)];
    rb.entry_ = slot;
    e.body = &rb;
    e.primary = e.collisionOther = e.root = &rb.gameObject();
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass, nullptr, &emptyShape_);
    auto body = std::make_unique<btRigidBody>(info);
    // Gravity and drag come from integrate; anything Bullet added of its own would count twice.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
    body->setDamping(0, 0);
    body->setWorldTransform(toBt(rb.transform().position(), rb.transform().rotation()));
    body->setInterpolationWorldTransform(body->getWorldTransform());
    // The entry remembers the pose it was given, so the next syncPoses does not take it for a
    // move.
    e.position = rb.transform().position();
    e.rotation = rb.transform().rotation();
    e.object = std::move(body);
    e.compoundDirty = true;
    applyBodySettings(slot, true);
    // After the settings, which start a body at rest: it goes on as it went when it left.
    if (!rb.isKinematic) {
        auto* added = btRigidBody::upcast(e.object.get());
        added->setLinearVelocity(toBt(rb.velocity_));
        added->setAngularVelocity(toBt(rb.angularVelocity_));
    }
    // Colliders below may now belong to this body.
    placementDirty_ = true;
}

// Keeps the velocities on the component, where addBody picks them up if the body comes back.
void WorldState::removeBody(Rigidbody& rb)
{
    if (!rb.registered_) return;
    if (btRigidBody* body = rigidBody(rb)) {
        rb.velocity_ = toVec3(body->getLinearVelocity());
        rb.angularVelocity_ = toVec3(body->getAngularVelocity());
    }
    int slot = rb.entry_;
    // Two kinds of collider depend on this slot: parts of the body's shape, and triggers or
    // characters-only colliders with entries of their own that ride it. Both let go before the
    // slot is freed, or they would point into whatever uses it next. They stay registered and find
    // a new place at the next refresh.
    for (Collider* c : colliders_)
        if (c->bodyEntry_ == slot || (c->entry_ >= 0 && entries_[static_cast<std::size_t>(c->entry_)].body == &rb)) unplace(*c);
    freeEntry(slot);
    rb.entry_ = -1;
    rb.registered_ = false;
    std::erase(bodies_, &rb);
    placementDirty_ = true;
}

// Unlike a body, a controller goes into the world at once, as its capsule depends on no collider.
void WorldState::addController(CharacterController& cc)
{
    if (cc.registered_) return;
    cc.registered_ = true;
    controllers_.push_back(&cc);
    int slot = allocateEntry(EntryKind::Controller);
    Entry& e = entries_[static_cast<std::size_t>(slot)];
    cc.entry_ = slot;
    e.controller = &cc;
    e.primary = e.collisionOther = e.root = &cc.gameObject();
    e.group = groupKinematic;
    float r = cc.radius;
    // As for capsule colliders, the length is without the caps: height 1.8 and radius 0.3 give
    // 1.2.
    e.shape.shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, cc.height - 2 * r));
    cc.appliedHeight_ = cc.height;
    cc.appliedRadius_ = cc.radius;
    e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionShape(e.shape.shape.get());
    e.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    Transform& t = cc.transform();
    e.position = t.position();
    e.rotation = t.rotation();
    // The capsule stays upright: the object's rotation moves its centre but never tilts it.
    e.object->setWorldTransform(toBt(e.position + e.rotation * cc.center, Quat(1, 0, 0, 0)));
    addToWorld(e, slot);
    // Colliders below the controller now take it as their root, which keeps them from pairing with
    // it.
    placementDirty_ = true;
}

void WorldState::removeController(CharacterController& cc)
{
    if (!cc.registered_) return;
    freeEntry(cc.entry_);
    cc.entry_ = -1;
    cc.registered_ = false;
    std::erase(controllers_, &cc);
    placementDirty_ = true;
}

// Makes the record only, with no constraint yet; step calls syncJoints before it moves anything.
void WorldState::addJoint(ConfigurableJoint& joint)
{
    if (joint.registered_) return;
    joint.registered_ = true;
    JointRecord record;
    record.joint = &joint;
    joints_.push_back(std::move(record));
}

void WorldState::removeJoint(ConfigurableJoint& joint)
{
    if (!joint.registered_) return;
    // The constraint goes before the record that holds it is erased.
    for (auto& record : joints_)
        if (record.joint == &joint) destroyConstraint(record);
    std::erase_if(joints_, [&](const JointRecord& r) { return r.joint == &joint; });
    joint.registered_ = false;
}

// --- where colliders go -----------------------------------------------------

void WorldState::unplace(Collider& c)
{
    // A placed collider either has an entry of its own or is part of a body, never both. A body
    // keeps its old shape until the rebuild; it owns the part shapes itself, so they stay valid
    // although the collider has gone.
    if (c.entry_ >= 0) freeEntry(c.entry_);
    if (c.bodyEntry_ >= 0) entries_[static_cast<std::size_t>(c.bodyEntry_)].compoundDirty = true;
    c.entry_ = c.bodyEntry_ = -1;
    c.placed_ = false;
}

// Goes over every registered collider, but those whose place is unchanged return early and keep
// their entries. Colliders refused before are not placed, so each pass tries them again.
void WorldState::placeColliders()
{
    placementDirty_ = false;
    for (std::size_t i = 0; i < colliders_.size(); ++i) placeCollider(*colliders_[i], false);
}

// The nearest registered body at or above the collider decides where it goes: into that body, or
// (a trigger) riding it, or else fixed in the world. A fixed collider still follows its transform;
// below a character controller it never meets that controller.
void WorldState::placeCollider(Collider& c, bool force)
{
    Rigidbody* body = nullptr;
    GameObject* controllerObject = nullptr;
    // The walk goes on past a controller, because a body higher up still takes the collider. On
    // one object with both, the body wins. Of several controllers the nearest counts.
    for (Transform* t = &c.transform(); t && !body; t = t->parent()) {
        GameObject& o = t->gameObject();
        if (auto* rb = o.getComponent<Rigidbody>(); rb && rb->registered_) body = rb;
        else if (auto* cc = o.getComponent<CharacterController>(); !controllerObject && cc && cc->registered_) controllerObject = &o;
    }
    // The root is what the pair filter compares: the body, else the controller, else the
    // collider's own object, which then meets everything its group allows.
    GameObject* root = body ? &body->gameObject() : controllerObject ? controllerObject : &c.gameObject();
    ColliderShape shape = c.shape();
    Vec3 scale = c.transform().lossyScale();
    // A characters-only collider is never a part of a body: bodies pass through it.
    bool asPart = body && !c.isTrigger && !c.charactersOnly;
    // Keeping the entry matters as much as finding the place. For a part the same body is enough;
    // a collider with its own entry needs the same body and the same root, so a trigger moved from
    // one body to another gets a new entry. Changes of size are not looked at here but in refresh.
    if (c.placed_ && !force && c.appliedTrigger_ == c.isTrigger && c.appliedCharactersOnly_ == c.charactersOnly) {
        bool same = asPart ? c.bodyEntry_ == body->entry_
                           : c.entry_ >= 0 && entries_[static_cast<std::size_t>(c.entry_)].body == body &&
                                 entries_[static_cast<std::size_t>(c.entry_)].root == root;
        if (same) return;
    }
    // Before the check for problems, so that a collider that has become unusable does not linger
    // at its old place.
    unplace(c);
    std::string problem = c.problem();
    if (!problem.empty()) {
        logLine(c.typeName(), " on ", c.gameObject().path(), ": ", problem, "; the collider is left out");
        c.refused_ = true;
        return;
    }
    // What was applied is remembered, and refresh compares the scene with it to notice later
    // changes.
    c.appliedShape_ = shape;
    c.appliedScale_ = scale;
    c.appliedTrigger_ = c.isTrigger;
    c.appliedCharactersOnly_ = c.charactersOnly;
    c.placed_ = true;
    if (asPart) {
        c.bodyEntry_ = body->entry_;
        entries_[static_cast<std::size_t>(body->entry_)].compoundDirty = true;
    } else {
        makeColliderEntry(c, body, root);
    }
}

// Gives a collider its own Bullet object: fixed in the world without a body, kinematic when it
// rides one. The applied shape and scale must be set before, since the shape is built from them.
void WorldState::makeColliderEntry(Collider& c, Rigidbody* body, GameObject* root)
{
    int slot = allocateEntry(EntryKind::Collider);
    Entry& e = entries_[static_cast<std::size_t>(slot)];
    c.entry_ = slot;
    e.collider = &c;
    e.body = body;
    // Characters-only wins over trigger: with both set the collider counts as solid, in a group
    // that pairs with nothing.
    e.trigger = c.isTrigger && !c.charactersOnly;
    e.primary = &c.gameObject();
    GameObject* owner = body ? &body->gameObject() : nullptr;
    // Left null when the body sits on the collider's own object, so the same object is not named
    // twice.
    e.secondary = owner && owner != e.primary ? owner : nullptr;
    e.collisionOther = owner ? owner : e.primary;
    e.root = root;
    bool moving = body != nullptr;
    if (c.charactersOnly) e.group = groupCharactersOnly;
    else e.group = c.isTrigger ? (moving ? groupMovingTrigger : groupStaticTrigger) : (moving ? groupKinematic : groupStaticSolid);
    e.shape = makeShape(c.appliedShape_, c.appliedScale_);
    e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionShape(e.shape.shape.get());
    int flags = moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Overlaps are still found but push nothing; ray casts and body sweeps pass over objects with
    // this flag.
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.object->setCollisionFlags(flags);
    // The plain transform, without the centre, because that is what syncPoses compares. The Bullet
    // object's pose below does include the centre.
    e.position = c.transform().position();
    e.rotation = c.transform().rotation();
    e.object->setWorldTransform(colliderPose(c, c.appliedShape_, c.appliedScale_));
    e.object->setInterpolationWorldTransform(e.object->getWorldTransform());
    addToWorld(e, slot);
}

// A new size or scale: same entry (so contacts carry on), new shape.
void WorldState::rebuildColliderShape(Collider& c)
{
    std::string problem = c.problem();
    if (!problem.empty()) {
        unplace(c);
        logLine(c.typeName(), " on ", c.gameObject().path(), ": ", problem, "; the collider is left out");
        c.refused_ = true;
        return;
    }
    c.appliedShape_ = c.shape();
    c.appliedScale_ = c.transform().lossyScale();
    // A part has no object of its own. The body's rebuild makes the new shape.
    if (c.bodyEntry_ >= 0) {
        entries_[static_cast<std::size_t>(c.bodyEntry_)].compoundDirty = true;
        return;
    }
    Entry& e = entries_[static_cast<std::size_t>(c.entry_)];
    // Taken out while its shape changes, so that Bullet drops the pairs and bounds it kept for the
    // old one.
    removeFromWorld(e);
    OwnedShape shape = makeShape(c.appliedShape_, c.appliedScale_);
    // The object gets the new shape before the old one is destroyed, so it never points at a freed
    // shape.
    e.object->setCollisionShape(shape.shape.get());
    e.shape = std::move(shape);
    // NaN equals nothing, so the next syncPoses sees a move and places the object again. It has
    // to: a centre of 1 at scale 2 now lies 2 away from the origin.
    e.position = Vec3(std::nanf(""));
    addToWorld(e, c.entry_);
}

// Builds the body's shape from the colliders that name this slot, then its mass and inertia, and
// puts it into the world. This is also how a new body first gets there.
void WorldState::rebuildCompound(int slot)
{
    Entry& e = entries_[static_cast<std::size_t>(slot)];
    e.compoundDirty = false;
    auto* body = btRigidBody::upcast(e.object.get());
    removeFromWorld(e);
    Transform& bodyTransform = e.body->transform();
    btTransform bodyPose = toBt(bodyTransform.position(), bodyTransform.rotation());
    // Parts are placed relative to the body: with no rotation, a body at x = 10 and a collider at
    // x = 12 give a part at x = 2.
    btTransform toBody = bodyPose.inverse();

    std::vector<OwnedShape> parts;
    std::vector<Collider*> partColliders;
    for (Collider* c : colliders_) {
        if (c->bodyEntry_ != slot) continue;
        parts.push_back(makeShape(c->appliedShape_, c->appliedScale_));
        // Kept in the same order as the shapes: part number i in a ray hit is looked up as
        // partColliders[i].
        partColliders.push_back(c);
    }
    OwnedShape shape;
    btVector3 inertia(0, 0, 0);
    // A mass of zero would make the body immovable in Bullet, so zero or less counts as 1.
    float mass = e.body->mass > 0 ? e.body->mass : 1;
    if (parts.empty()) {
        body->setCollisionShape(&emptyShape_);
        // No solid part: spin like a ball of half a metre.
        inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);
    } else {
        const Collider& c = *partColliders[0];
        btTransform first = toBody * colliderPose(c, c.appliedShape_, c.appliedScale_);
        bool centred = parts.size() == 1 && first.getOrigin().length2() < 1e-10f &&
                       first.getRotation().angleShortestPath(btQuaternion::getIdentity()) < 1e-4f;
        if (centred) {
            // The usual body: one collider on its own object. Its shape serves as it is, which
            // also spares Bullet's compound pairs (they allocate each step).
            parts[0].shape->calculateLocalInertia(mass, inertia);
            // The entry's own shape stays empty in this case; the list of parts owns the one in
            // use.
            body->setCollisionShape(parts[0].shape.get());
        } else {
            // Bodies have few parts: a plain list beats a tree (whose queries allocate too).
            auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const Collider& part = *partColliders[i];
                compound->addChildShape(toBody * colliderPose(part, part.appliedShape_, part.appliedScale_), parts[i].shape.get());
            }
            // Several parts: the inertia of their bounds.
            compound->calculateLocalInertia(mass, inertia);
            body->setCollisionShape(compound.get());
            shape.shape = std::move(compound);
        }
    }
    // Only now do the previous shapes go, after the body has been given its new one.
    e.shape = std::move(shape);
    e.parts = std::move(parts);
    e.partColliders = std::move(partColliders);
    if (e.dynamic) body->setMassProps(mass, inertia);
    else body->setMassProps(0, btVector3(0, 0, 0));
    // The mass call sets the inertia in the body's own axes. This brings the world one up to date,
    // which integrate multiplies angular impulses by.
    body->updateInertiaTensor();
    addToWorld(e, slot);
}

// --- bodies -----------------------------------------------------------------

void WorldState::applyBodySettings(int slot, bool force)
{
    // Compares the component with what was last applied and changes only what differs. Anything
    // that touches mass or inertia just marks the entry, so several changes cost one rebuild.
    Entry& e = entries_[static_cast<std::size_t>(slot)];
    Rigidbody& rb = *e.body;
    auto* body = btRigidBody::upcast(e.object.get());
    if (force || rb.isKinematic != rb.appliedKinematic_) {
        bool wasInWorld = e.inWorld;
        // Group and mask are handed over when an object is added, so a switch between dynamic and
        // kinematic has to take it out first.
        removeFromWorld(e);
        rb.appliedKinematic_ = rb.isKinematic;
        e.dynamic = !rb.isKinematic;
        e.group = rb.isKinematic ? groupKinematic : groupDynamic;
        int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (rb.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setInterpolationWorldTransform(body->getWorldTransform());
        // No usable mass equals -1, so a body that turns dynamic always passes the mass check
        // below.
        rb.appliedMass_ = -1;
        if (rb.isKinematic) {
            body->setMassProps(0, btVector3(0, 0, 0));
            body->updateInertiaTensor();
        } else {
            e.compoundDirty = true;
        }
        // With a rebuild due, rebuildCompound puts the body back; adding it here would only have
        // it removed again.
        if (wasInWorld && !e.compoundDirty) addToWorld(e, slot);
    }
    if (e.dynamic && rb.mass > 0 && rb.mass != rb.appliedMass_) {
        rb.appliedMass_ = rb.mass;
        // Inertia scales with mass; a rebuild works it out again from the shape.
        e.compoundDirty = true;
    }
    if (force || !(rb.constraints == rb.appliedConstraints_)) {
        rb.appliedConstraints_ = rb.constraints;
        const auto& c = rb.constraints;
        // Frozen axes get 0. Integrate multiplies the velocities by these factors as well, so a
        // frozen axis also loses any speed it had.
        body->setLinearFactor(btVector3(c.freezePositionX ? 0 : 1, c.freezePositionY ? 0 : 1, c.freezePositionZ ? 0 : 1));
        body->setAngularFactor(btVector3(c.freezeRotationX ? 0 : 1, c.freezeRotationY ? 0 : 1, c.freezeRotationZ ? 0 : 1));
    }
}

// Gravity, forces and drag, in the order the solver expects: new velocity first, then damping,
// so that infinite drag leaves nothing for the position update.
void WorldState::integrate(float dt)
{
    // Adds pending changes and gravity, then divides by 1 + drag * dt: a speed of 10 with drag 5
    // over 0.02 s becomes 10 / 1.1, about 9.09. The division never turns the speed round, however
    // large the drag.
    Vec3 gravity = Physics::gravity();
    for (Rigidbody* rb : bodies_) {
        Entry& e = entries_[static_cast<std::size_t>(rb->entry_)];
        if (!e.dynamic || !e.inWorld) {
            // Pushes on a body that cannot take them are dropped, or they would pile up and all
            // act at once when it turns dynamic.
            rb->pendingVelocityChange_ = rb->pendingAngularImpulse_ = rb->pendingAngularVelocityChange_ = Vec3(0);
            continue;
        }
        auto* body = btRigidBody::upcast(e.object.get());
        btVector3 linearFactor = body->getLinearFactor();
        btVector3 angularFactor = body->getAngularFactor();

        btVector3 v = body->getLinearVelocity() + toBt(rb->pendingVelocityChange_);
        if (rb->useGravity) v += toBt(gravity) * dt;
        // Negative drag counts as none; it would speed the body up.
        float drag = std::max(0.0f, rb->drag);
        v *= linearFactor / (1 + drag * dt);

        // An impulse goes through the inverse inertia, so a heavier body turns less. A velocity
        // change is added as it is.
        btVector3 w = body->getAngularVelocity() + body->getInvInertiaTensorWorld() * toBt(rb->pendingAngularImpulse_) +
                      toBt(rb->pendingAngularVelocityChange_);
        float angularDrag = std::max(0.0f, rb->angularDrag);
        w *= angularFactor / (1 + angularDrag * dt);

        body->setLinearVelocity(v);
        body->setAngularVelocity(w);
        rb->pendingVelocityChange_ = rb->pendingAngularImpulse_ = rb->pendingAngularVelocityChange_ = Vec3(0);
    }
}

// Only dynamic bodies are copied back; for the others the scene sets the pose and Bullet follows.
void WorldState::writeBack()
{
    for (Rigidbody* rb : bodies_) {
        Entry& e = entries_[static_cast<std::size_t>(rb->entry_)];
        if (!e.dynamic || !e.inWorld) continue;
        const btTransform& pose = e.object->getWorldTransform();
        Transform& t = rb->transform();
        t.setPosition(toVec3(pose.getOrigin()));
        t.setRotation(toQuat(pose.getRotation()));
        // Read back what the transform holds, so that only moves by game code look like moves.
        e.position = t.position();
        e.rotation = t.rotation();
    }
}

// --- keeping Bullet in step with the scene -----------------------------------

void WorldState::refresh()
{
    // Brings Bullet up to date before a step or a query. The order counts: placement, shapes and
    // settings mark bodies for a rebuild, so rebuilds follow them all, and poses come last because
    // they also settle entries whose remembered position was set to NaN.
    if (placementDirty_) placeColliders();
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider& c = *colliders_[i];
        if (!c.placed_) continue;
        // A changed kind means another group and perhaps another place, so the collider is placed
        // afresh, by force.
        if (c.isTrigger != c.appliedTrigger_ || c.charactersOnly != c.appliedCharactersOnly_) {
            placeCollider(c, true);
            continue;
        }
        if (!(c.shape() == c.appliedShape_) || c.transform().lossyScale() != c.appliedScale_) rebuildColliderShape(c);
    }
    for (Rigidbody* rb : bodies_) applyBodySettings(rb->entry_, false);
    for (Rigidbody* rb : bodies_)
        if (entries_[static_cast<std::size_t>(rb->entry_)].compoundDirty) rebuildCompound(rb->entry_);
    for (CharacterController* cc : controllers_) {
        if (cc->height == cc->appliedHeight_ && cc->radius == cc->appliedRadius_) continue;
        Entry& e = entries_[static_cast<std::size_t>(cc->entry_)];
        // A new capsule goes the same way as a new collider shape: out of the world, swapped, its
        // remembered position spoiled, and in again.
        removeFromWorld(e);
        float r = cc->radius;
        e.shape.shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, cc->height - 2 * r));
        e.object->setCollisionShape(e.shape.shape.get());
        cc->appliedHeight_ = cc->height;
        cc->appliedRadius_ = cc->radius;
        e.position = Vec3(std::nanf(""));
        addToWorld(e, cc->entry_);
    }
    syncPoses();
}

// Moves the Bullet objects whose transforms changed since the last look. Comparing exactly is
// enough, because writeBack stores the very values the transform returns.
void WorldState::syncPoses()
{
    for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
        Entry& e = entries_[slot];
        if (!e.live || !e.inWorld) continue;
        Transform* t = e.kind == EntryKind::Collider ? &e.collider->transform()
                       : e.kind == EntryKind::Body   ? &e.body->transform()
                                                     : &e.controller->transform();
        Vec3 p = t->position();
        Quat q = t->rotation();
        bool teleported = e.kind == EntryKind::Body && e.body->teleported_;
        // Cleared before the early exit, so that a teleport to the same spot does not turn a later
        // ordinary move into a jump.
        if (teleported) e.body->teleported_ = false;
        if (p == e.position && q == e.rotation) continue;
        e.position = p;
        e.rotation = q;
        if (e.kind == EntryKind::Collider) {
            Vec3 center = scaledCenter(e.collider->appliedShape_, e.collider->appliedScale_);
            e.object->setWorldTransform(toBt(p + q * center, q));
        } else if (e.kind == EntryKind::Controller) {
            e.object->setWorldTransform(toBt(p + q * e.controller->center, Quat(1, 0, 0, 0)));
        } else {
            e.object->setWorldTransform(toBt(p, q));
            // A dynamic body set by code jumps there; a kinematic one moves there (Bullet derives
            // its velocity from the step between poses) unless it was teleported.
            if (e.dynamic || teleported) e.object->setInterpolationWorldTransform(e.object->getWorldTransform());
        }
        // Bullet updates bounds by itself only for active objects here, and fixed ones sleep.
        // Without this, sweeps and ray casts would look for them at their old place.
        world_->updateSingleAabb(e.object.get());
    }
}

// One step of the simulation. Refresh comes first, since integrate drops the pushes on bodies that
// are not yet in the world. Poses are written back before contacts are collected and dispatched,
// so the scene already holds the new poses by then.
void WorldState::step(float seconds)
{
    // Written this way round, the test turns away NaN as well as zero and negative times.
    if (!(seconds > 0)) return;
    refresh();
    syncJoints();
    integrate(seconds);
    // With no substeps allowed, Bullet takes the whole time as a single step, neither splitting it
    // nor saving a remainder for later.
    world_->stepSimulation(seconds, 0, seconds);
    writeBack();
    contacts_.collect(*this);
    contacts_.dispatch(*this);
}

}
