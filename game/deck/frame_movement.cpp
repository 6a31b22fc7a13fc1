// FrameMovement: the toggles, the rosette's descent and ascent, and the frame's tilt with its poles.
#include "game/deck/frame_movement.h"

#include <cmath>
#include <limits>

#include "engine/core/time.h"

namespace game {
namespace {

// Four toggles choose at most one motion, and update carries it out each frame: lowering, raising,
// then the two tilts. The rosette is moved through its physics body, by freeing its joint and
// choosing its drag, while the frame and poles are turned directly through their transforms. The
// two are interlocked by canRotate: lowering clears it and arriving at the top sets it again, so
// the frame cannot tilt while the rosette is out. This infinite drag is what holds the rosette in
// place when it should not move.
constexpr float holdStill = std::numeric_limits<float>::infinity();

void turnAboutX(pel::GameObject& part, float degrees) { part.transform().rotate(pel::Vec3(degrees, 0, 0)); }

}

void FrameMovement::start()
{
    // These are reflected fields, so a scene may hold other values; resetting them makes play
    // begin at rest, with tilting allowed.
    stage = 0;
    _isMovingDown = _isMovingUp = isMovingForward = isMovingBackward = false;
    canRotate = true;
    rosetteCj->yMotion = pel::JointMotion::Limited;
    rosetteRb->drag = rosetteDrag.x;
}

void FrameMovement::update()
{
    lowerRosette();
    raiseRosette();
    rotateForward();
    rotateBackward();
    // Must come after the four calls, since it replaces the infinite drag they may have set this
    // frame. That drag therefore lasts only while the joint is free, as when the rosette is
    // stopped partway down.
    if (rosetteCj->yMotion == pel::JointMotion::Limited) rosetteRb->drag = rosetteDrag.y;
    // toggleMoveUp writes no text itself; the line appears from here, and only while the rosette
    // is at -3 or lower.
    if (_isMovingUp && height() <= -3) show("Raising rosette...");
}

// The argument is ignored: each call flips the flag, so a second press stops the motion. Like the
// other three toggles, it clears the remaining flags so that two motions cannot run together.
void FrameMovement::toggleMoveForward(bool)
{
    isMovingForward = !isMovingForward;
    _isMovingDown = _isMovingUp = isMovingBackward = false;
}

void FrameMovement::toggleMoveBackward(bool)
{
    isMovingBackward = !isMovingBackward;
    _isMovingDown = _isMovingUp = isMovingForward = false;
}

void FrameMovement::toggleMoveUp(bool)
{
    _isMovingUp = !_isMovingUp;
    _isMovingDown = isMovingForward = isMovingBackward = false;
}

void FrameMovement::toggleMoveDown(bool)
{
    _isMovingDown = !_isMovingDown;
    _isMovingUp = isMovingForward = isMovingBackward = false;
    show("Lowering rosette...");
}

void FrameMovement::lowerRosette()
{
    float dt = pel::Time::deltaTime();
    // rosetteBounds.x is the lower limit and rosetteBounds.y the upper one. No force is applied on
    // the way down; the freed joint and the increased drag leave the descent to the physics.
    if (height() > rosetteBounds.x && _isMovingDown) {
        rosetteCj->yMotion = pel::JointMotion::Free;
        rosetteRb->drag = rosetteDrag.y + 10;
        canRotate = false;
        pel::Transform& rope = rosetteRope->transform();
        pel::Vec3 s = rope.localScale();
        rope.setLocalScale(pel::Vec3(s.x, s.y + ropeScale * dt, s.z));
    } else if (_isMovingDown) {
        // At the lower limit the flag stays on and the rosette is held until another toggle
        // changes it.
        rosetteRb->drag = holdStill;
    } else if (!_isMovingUp) {
        // No vertical motion is requested, so the rosette hangs where it is. While raising, the
        // drag is left for raiseRosette to choose.
        rosetteRb->drag = holdStill;
    }
    // If a raise is on at the bottom, raiseRosette replaces this with 3 in the same frame.
    if (height() <= rosetteBounds.x) stage = 2;
}

void FrameMovement::raiseRosette()
{
    float dt = pel::Time::deltaTime();
    if (height() < rosetteBounds.y && _isMovingUp) {
        stage = 3;
        rosetteCj->yMotion = pel::JointMotion::Free;
        rosetteRb->drag = rosetteDrag.y;
        rosetteRb->addForce(pel::Vec3(0, liftForce * dt, 0), pel::ForceMode::Force);
        pel::Transform& rope = rosetteRope->transform();
        pel::Vec3 s = rope.localScale();
        rope.setLocalScale(pel::Vec3(s.x, s.y - ropeScale * dt, s.z));
    } else if (_isMovingUp) {
        // The top has been reached. Clearing _isMovingUp below makes this branch run once per
        // raise, and canRotate lets the frame tilt again.
        rosetteRb->drag = holdStill;
        canRotate = true;
        rosetteCj->yMotion = pel::JointMotion::Limited;
        _isMovingUp = false;
        // A fixed scale is restored because the steps taken off while raising need not equal those
        // added while lowering.
        rosetteRope->transform().setLocalScale(aframeStowedRopeScale);
        if (isFilled) isFilledandRaised = true;
    }
    if (height() >= rosetteBounds.y) stage = 3;
}

void FrameMovement::rotateForward()
{
    // A tilt asked for while the rosette is out is dropped, not kept until it returns.
    if (!canRotate) isMovingForward = false;
    float a = std::fmod(transform().localEulerAngles().x, 360.0f);
    if (a < 0) a += 360;
    // The angle wraps at 360, so a frame resting just below zero reads as, say, 359.7 and must
    // still be able to start. If endRotX were 40, both 359.7 and 12 would turn and 40 would not.
    if ((a > 359 || a < endRotX) && isMovingForward) turnFrameAndPoles(1);
}

void FrameMovement::rotateBackward()
{
    if (!canRotate) isMovingBackward = false;
    float a = std::fmod(transform().localEulerAngles().x, 360.0f);
    if (a < 0) a += 360;
    // The way back ends in the half degree below 360: from 0.1, a step of 0.3 gives -0.2, which
    // reads as 359.8 and stops the turn.
    if (a < 359.5f && isMovingBackward) turnFrameAndPoles(-1);
}

void FrameMovement::turnFrameAndPoles(float sign)
{
    float dt = pel::Time::deltaTime();
    rosetteCj->yMotion = pel::JointMotion::Limited;
    turnAboutX(*lb_pole, sign * botPoleSpeed * dt);
    turnAboutX(*rb_pole, sign * botPoleSpeed * dt);
    // The upper poles turn against the frame and the lower poles, each at its own speed; sign
    // reverses all five parts together.
    turnAboutX(*lt_pole, -sign * upperPoleSpeed * dt);
    turnAboutX(*rt_pole, -sign * upperPoleSpeed * dt);
    turnAboutX(gameObject(), sign * rotSpeed * dt);
}

// The height is local, so rosetteBounds and the -3 test are measured in the space of the rosette's
// parent.
float FrameMovement::height() const { return rosette->transform().localPosition().y; }

void FrameMovement::show(std::string_view line)
{
    // update calls this every frame during a raise, so the label is written only when the line
    // differs.
    if (aFrameInstructions->text != line) aFrameInstructions->text = line;
}

void FrameMovement::reflect(pel::Reflector<FrameMovement>& r)
{
    r.field("lb_pole", &FrameMovement::lb_pole)
        .field("rb_pole", &FrameMovement::rb_pole)
        .field("lt_pole", &FrameMovement::lt_pole)
        .field("rt_pole", &FrameMovement::rt_pole)
        .field("endRotX", &FrameMovement::endRotX)
        .field("botPoleSpeed", &FrameMovement::botPoleSpeed)
        .field("upperPoleSpeed", &FrameMovement::upperPoleSpeed)
        .field("rotSpeed", &FrameMovement::rotSpeed)
        .field("rosetteBounds", &FrameMovement::rosetteBounds)
        .field("rosetteDrag", &FrameMovement::rosetteDrag)
        .field("rosette", &FrameMovement::rosette)
        .field("liftForce", &FrameMovement::liftForce)
        .field("rosetteRope", &FrameMovement::rosetteRope)
        .field("rosetteRb", &FrameMovement::rosetteRb)
        .field("rosetteCj", &FrameMovement::rosetteCj)
        .field("_isMovingDown", &FrameMovement::_isMovingDown)
        .field("_isMovingUp", &FrameMovement::_isMovingUp)
        .field("isMovingForward", &FrameMovement::isMovingForward)
        .field("isMovingBackward", &FrameMovement::isMovingBackward)
        .field("isFilled", &FrameMovement::isFilled)
        .field("isFilledandRaised", &FrameMovement::isFilledandRaised)
        .field("collecting", &FrameMovement::collecting)
        .field("canRotate", &FrameMovement::canRotate)
        .field("stage", &FrameMovement::stage)
        .field("ropeScale", &FrameMovement::ropeScale)
        .field("aFrameInstructions", &FrameMovement::aFrameInstructions)
        .field("distances", &FrameMovement::distances)
        .operation("toggleMoveForward", &FrameMovement::toggleMoveForward)
        .operation("toggleMoveBackward", &FrameMovement::toggleMoveBackward)
        .operation("toggleMoveUp", &FrameMovement::toggleMoveUp)
        .operation("toggleMoveDown", &FrameMovement::toggleMoveDown);
}

PELAGORA_COMPONENT(FrameMovement);

}
