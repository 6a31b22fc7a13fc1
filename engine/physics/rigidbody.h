// Rigidbody: makes its object move under gravity, forces and contacts. Drag d slows the body by the
// factor 1 / (1 + d * step) each physics step (positive infinity holds it still); a kinematic body
// follows its transform and is moved by nothing else.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/scene/reflection.h"

namespace pel {

namespace detail {
class WorldState;
}

// Freezing stops motion along (or rotation about) a world axis.
struct RigidbodyConstraints {
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezePositionZ = false;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    static void reflect(Reflector<RigidbodyConstraints>& r)
    {
        r.field("freezePositionX", &RigidbodyConstraints::freezePositionX)
            .field("freezePositionY", &RigidbodyConstraints::freezePositionY)
            .field("freezePositionZ", &RigidbodyConstraints::freezePositionZ)
            .field("freezeRotationX", &RigidbodyConstraints::freezeRotationX)
            .field("freezeRotationY", &RigidbodyConstraints::freezeRotationY)
            .field("freezeRotationZ", &RigidbodyConstraints::freezeRotationZ);
    }
    void freezePosition(bool frozen) { freezePositionX = freezePositionY = freezePositionZ = frozen; }
    void freezeRotation(bool frozen) { freezeRotationX = freezeRotationY = freezeRotationZ = frozen; }
    void freezeAll(bool frozen)
    {
        freezePosition(frozen);
        freezeRotation(frozen);
    }
    bool operator==(const RigidbodyConstraints&) const = default;
};

// Force: newtons over the next step. Acceleration: the same, ignoring mass. Impulse: newton-seconds
// at once. VelocityChange: metres per second at once, ignoring mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Behaviour {
public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints;

    static void reflect(Reflector<Rigidbody>& r)
    {
        r.field("mass", &Rigidbody::mass)
            .field("drag", &Rigidbody::drag)
            .field("angularDrag", &Rigidbody::angularDrag)
            .field("useGravity", &Rigidbody::useGravity)
            .field("isKinematic", &Rigidbody::isKinematic)
            .field("constraints", &Rigidbody::constraints);
    }

    ~Rigidbody() override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    Vec3 velocity() const;
    void setVelocity(const Vec3& velocity);
    // Radians per second about each world axis.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& velocity);

    // Puts the body there at once. A kinematic body moved through its transform takes the speed of
    // the move into whatever it then touches; placed this way it arrives at rest and shoves nothing.
    void teleport(const Vec3& position, const Quat& rotation);

    // Applied at the next physics step; ignored by kinematic bodies.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // Refused at load for a non-positive mass; it never joins the world.
    bool isRefused() const { return refused_; }

private:
    friend class detail::WorldState;
    bool registered_ = false;
    bool refused_ = false;
    int entry_ = -1;
    // Velocities while the body is out of the world, and what the next step adds.
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
    Vec3 pendingVelocityChange_{0, 0, 0};
    Vec3 pendingAngularImpulse_{0, 0, 0};
    Vec3 pendingAngularVelocityChange_{0, 0, 0};
    // The values last given to Bullet.
    bool appliedKinematic_ = false;
    // Set by teleport until the world has taken the new pose.
    bool teleported_ = false;
    float appliedMass_ = 0;
    RigidbodyConstraints appliedConstraints_;
};

}
