// CharacterController: an upright capsule moved by code, not by forces. move() slides it along
// whatever it meets (it never passes through walls) and, standing on the ground (its last move
// ended on something below), climbs steps up to stepOffset; simpleMove()
// walks at a speed and adds gravity. Switched off, it leaves the world: setting its object's
// position then simply moves it, and nothing pulls it back when it is switched on again.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/scene/reflection.h"

namespace pel {

namespace detail {
class WorldState;
}

// Which sides the last move touched something on (bits).
enum CollisionFlags : int { collidedNone = 0, collidedSides = 1, collidedAbove = 2, collidedBelow = 4 };

class CharacterController : public Behaviour {
public:
    // The whole length, caps included.
    float height = 2;
    float radius = 0.5f;
    // The capsule's middle, in the object's own frame.
    Vec3 center{0, 0, 0};
    // Steepest ground, in degrees, that counts as floor.
    float slopeLimit = 45;
    float stepOffset = 0.3f;
    // The gap kept between the capsule and what it touches.
    float skinWidth = 0.02f;

    static void reflect(Reflector<CharacterController>& r)
    {
        r.field("height", &CharacterController::height)
            .field("radius", &CharacterController::radius)
            .field("center", &CharacterController::center)
            .field("slopeLimit", &CharacterController::slopeLimit)
            .field("stepOffset", &CharacterController::stepOffset)
            .field("skinWidth", &CharacterController::skinWidth);
    }

    ~CharacterController() override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // Moves by a displacement with collision; does nothing while switched off.
    int move(const Vec3& displacement);
    // Walks at a horizontal speed (metres per second, y ignored) with gravity; true when grounded.
    bool simpleMove(const Vec3& speed);

    bool isGrounded() const { return (flags_ & collidedBelow) != 0; }
    int collisionFlags() const { return flags_; }
    // Metres per second of the last move.
    Vec3 velocity() const { return velocity_; }
    bool isRefused() const { return refused_; }

private:
    friend class detail::WorldState;
    bool registered_ = false;
    bool refused_ = false;
    int entry_ = -1;
    int flags_ = collidedNone;
    Vec3 velocity_{0, 0, 0};
    float fallSpeed_ = 0;
    float appliedHeight_ = 0;
    float appliedRadius_ = 0;
};

}
