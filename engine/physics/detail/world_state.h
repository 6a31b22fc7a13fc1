// The private heart of a scene's physics: the Bullet world, one entry per Bullet object, the
// registered components, and the step (sync from transforms, simulate, write back, events).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/detail/contact_tracker.h"
#include "engine/physics/rigidbody.h"

namespace pel {
struct RaycastHit;
}

namespace pel::detail {

// Which kinds of object Bullet pairs up at all.
enum Group : int {
    groupStaticSolid = 1,
    groupStaticTrigger = 2,
    groupDynamic = 4,
    groupKinematic = 8,
    groupMovingTrigger = 16,
    // Met by character controllers only, which look for it themselves: Bullet pairs it with nothing.
    groupCharactersOnly = 32,
};
int maskOf(int group);

enum class EntryKind : std::uint8_t { Collider, Body, Controller };

struct OwnedShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
};

// A collider's Bullet shape at a world scale.
OwnedShape makeShape(const ColliderShape& shape, const Vec3& scale);

// One Bullet object: a collider of its own (fixed, or a trigger riding a body), a rigid body with
// its solid colliders, or a character controller's capsule.
struct Entry {
    EntryKind kind = EntryKind::Collider;
    bool live = false;
    bool trigger = false;
    // A body that is not kinematic.
    bool dynamic = false;
    bool inWorld = false;
    bool compoundDirty = false;
    std::uint32_t generation = 0;
    int group = 0;
    std::unique_ptr<btCollisionObject> object;
    OwnedShape shape;
    // Bodies: the compound's parts and the collider of each, in child order.
    std::vector<OwnedShape> parts;
    std::vector<Collider*> partColliders;
    Collider* collider = nullptr;
    // Bodies: their own; colliders: the body they ride on.
    Rigidbody* body = nullptr;
    CharacterController* controller = nullptr;
    // Hears about this entry's contacts.
    GameObject* primary = nullptr;
    // Hears too (a collider's body object), when not the primary.
    GameObject* secondary = nullptr;
    // What the other side of a collision is told it met.
    GameObject* collisionOther = nullptr;
    // Entries with the same root never meet (one body, or one controller and the colliders below it).
    GameObject* root = nullptr;
    // The transform's pose last exchanged with Bullet, to notice moves made by game code.
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

class WorldState {
public:
    WorldState();
    ~WorldState();
    WorldState(const WorldState&) = delete;
    WorldState& operator=(const WorldState&) = delete;

    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    void addController(CharacterController& controller);
    void removeController(CharacterController& controller);
    void addJoint(ConfigurableJoint& joint);
    void removeJoint(ConfigurableJoint& joint);

    void step(float seconds);
    // Brings Bullet up to date with the scene (placement, shapes, poses) without simulating.
    void refresh();
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit);
    bool sweepBody(const Rigidbody& body, const Vec3& from, const Vec3& to, const Quat& rotation, float& fraction, Vec3& normal);
    int moveController(CharacterController& controller, const Vec3& displacement);

    btRigidBody* rigidBody(const Rigidbody& body) const;
    bool alive(std::uint32_t slot, std::uint32_t generation) const
    {
        return slot < entries_.size() && entries_[slot].live && entries_[slot].generation == generation;
    }
    Entry& entry(std::uint32_t slot) { return entries_[slot]; }
    const Entry& entry(std::uint32_t slot) const { return entries_[slot]; }
    btDiscreteDynamicsWorld& world() { return *world_; }
    btCollisionDispatcher& dispatcher() { return *dispatcher_; }

private:
    struct JointRecord {
        ConfigurableJoint* joint = nullptr;
        std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
        int bodyEntry = -1;
        // -1: anchored to the world.
        int connectedEntry = -1;
        std::uint32_t bodyGeneration = 0;
        std::uint32_t connectedGeneration = 0;
        std::array<JointMotion, 6> appliedMotion{};
        float appliedLinearLimit = -1;
        float appliedAngularLimit = -1;
    };

    int allocateEntry(EntryKind kind);
    void freeEntry(int slot);
    void addToWorld(Entry& entry, int slot);
    void removeFromWorld(Entry& entry);

    void placeColliders();
    void placeCollider(Collider& collider, bool force);
    void unplace(Collider& collider);
    void makeColliderEntry(Collider& collider, Rigidbody* body, GameObject* root);
    void rebuildColliderShape(Collider& collider);
    void rebuildCompound(int slot);
    void applyBodySettings(int slot, bool force);
    void syncPoses();
    void integrate(float seconds);
    void writeBack();

    void syncJoints();
    void destroyConstraint(JointRecord& record);
    void createConstraint(JointRecord& record, int bodyEntry, int connectedEntry);
    void applyLimits(JointRecord& record, bool force);
    void releaseJointsOf(int slot);

    int recoverFromPenetration(Entry& self, Vec3& centre);
    // hitEntry, when given, receives the entry met (-1 for none).
    bool sweep(Entry& self, const Vec3& from, const Vec3& to, float& fraction, Vec3& normal, int* hitEntry = nullptr);
    bool onGround(Entry& self, const CharacterController& cc, const Vec3& centre);
    Vec3 slide(Entry& self, CharacterController& controller, Vec3 centre, Vec3 motion, int& flags);

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> pairFilter_;
    btEmptyShape emptyShape_;

    std::vector<Entry> entries_;
    std::vector<int> freeSlots_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<CharacterController*> controllers_;
    std::vector<JointRecord> joints_;
    bool placementDirty_ = false;
    ContactTracker contacts_;
};

}
