// FrameMovement: the A-frame at the stern. Four toggled requests tilt the frame (and its four poles)
// out over the water and back, let the rosette sink on its joint to sampling depth and lift it
// back, and stretch or shorten the visible cable. It keeps the small progress record (`stage`,
// `isFilled`, `isFilledandRaised`, `collecting`) that the science tasks read and write.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/reflection.h"
#include "engine/ui/text.h"

namespace game {

class FrameMovement : public pel::Behaviour {
public:
    // Lower poles turn at botPoleSpeed, upper poles at upperPoleSpeed (degrees per second).
    pel::Ref<pel::GameObject> lb_pole;
    pel::Ref<pel::GameObject> rb_pole;
    pel::Ref<pel::GameObject> lt_pole;
    pel::Ref<pel::GameObject> rt_pole;
    // Degrees of forward tilt at which tilting out stops.
    float endRotX = 40;
    float botPoleSpeed = 1;
    float upperPoleSpeed = 1;
    // Degrees per second of the frame's tilt.
    float rotSpeed = 5;
    // x: the rosette's lowest local height (sampling depth); y: its stowed local height.
    pel::Vec2 rosetteBounds{0, 0};
    // x: the rosette's drag at scene start; y: its drag while hanging or rising (plus 10 sinking).
    pel::Vec2 rosetteDrag{0, 0};
    pel::Ref<pel::GameObject> rosette;
    // Upward force per second of frame time while raising.
    float liftForce = 0;
    // The visible cable, stretched along its local y axis by its local scale.
    pel::Ref<pel::GameObject> rosetteRope;
    pel::Ref<pel::Rigidbody> rosetteRb;
    pel::Ref<pel::ConfigurableJoint> rosetteCj;
    // The four requests; at most one is set.
    bool _isMovingDown = false;
    bool _isMovingUp = false;
    bool isMovingForward = false;
    bool isMovingBackward = false;
    // Written by the task managers; only read here.
    bool isFilled = false;
    // Set when a filled rosette arrives at the top; never cleared.
    bool isFilledandRaised = false;
    // Written and read by the bottle collection.
    bool collecting = false;
    bool canRotate = true;
    // 0 at start, 2 at or below sampling depth, 3 rising or stowed, 4 the cue for a lab transfer.
    int stage = 0;
    // Local scale units per second by which the cable grows and shrinks.
    float ropeScale = 0;
    pel::Ref<pel::ui::TextLabel> aFrameInstructions;
    pel::List<float> distances = pel::List<float>(5);

    void start() override;
    void update() override;

    // Bound to the four buttons of the control panel; the argument is ignored.
    void toggleMoveForward(bool move);
    void toggleMoveBackward(bool move);
    void toggleMoveUp(bool move);
    void toggleMoveDown(bool move);

    // One frame's steps, in the order update runs them.
    void lowerRosette();
    void raiseRosette();
    void rotateForward();
    void rotateBackward();

    static void reflect(pel::Reflector<FrameMovement>& r);

private:
    float height() const;
    void turnFrameAndPoles(float sign);
    void show(std::string_view line);
};

// The cable's local scale at the top, whatever it was shortened to on the way up.
inline constexpr pel::Vec3 aframeStowedRopeScale{0.02f, 0.9663586f, 0.02f};

}
