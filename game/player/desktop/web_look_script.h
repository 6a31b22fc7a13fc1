// Web_LookScript: the desktop look. The body turns about the vertical (yaw) and the camera tilts
// about its horizontal axis (pitch, within straight up and straight down) from the look input; a
// slow seasickness drift is added first while it is on. One rule for the mouse: with the cursor
// locked it turns the view; with the cursor free it moves the pointer, and turns the view only
// while the drag button is held. The keyboard turns the view either way, unless its keys are busy
// with a carried object. A turn given to the camera from outside (a tour stop) is taken over: the
// look goes on from there.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/curve.h"
#include "engine/core/list.h"
#include "engine/input/action_reference.h"
#include "engine/scene/reflection.h"

namespace game {

class Web_LookScript : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> body_ref;
    // A child of the body, which gives it its heading.
    pel::Ref<pel::GameObject> camera_ref;
    // Degrees: x pitch (positive looks down), y yaw; z unused.
    pel::Vec3 rotation{0, 0, 0};
    // A per-frame delta, x right and y up.
    pel::InputActionReference viewInput2D;
    float viewSensitivity = 50;
    // Held, the mouse turns the view while the cursor is free.
    pel::InputActionReference dragLookInput;
    // The keys that turn the view left, right, up and down, at keyLookSpeed degrees per second.
    pel::List<pel::InputActionReference> keyLookInputs;
    float keyLookSpeed = 60;
    bool isSeaSick = false;
    // A divisor by seasickness index: the lower, the stronger the drift.
    pel::List<int> seaSickMagnitudes{5, 7, 10};
    float currTime = 0;
    float endTime = 1;
    float minPitch = -0.1f;
    float maxPitch = 0.1f;
    float Z_ROT_SPEED = 0.1f;
    pel::AnimationCurve rollCurve = pel::AnimationCurve::constant(1);
    pel::AnimationCurve pitchCurve = pel::AnimationCurve::constant(1);
    int seaSickIndex = 0;

    void start() override;

    // The look step, called by the playing and chatting states.
    void LookUpdate();
    // Adds this frame's drift to the pitch and the heading.
    void causeSeaSickness();
    // Puts rotation on the camera (pitch) and the body (yaw).
    void applyRotation();
    // Turns the view to look along a direction (no roll), the heading kept within a half turn of
    // the current one.
    void lookAlong(const pel::Vec3& direction);

    static void reflect(pel::Reflector<Web_LookScript>& r);

private:
    void takeOutsideTurn();
    bool mouseTurnsView() const;
    // Degrees to turn this frame (x heading, y up).
    pel::Vec2 keyboardTurn() const;

    // The camera's world rotation as the last step left it.
    pel::Quat appliedCamera_{1, 0, 0, 0};
    bool applied_ = false;
};

}
