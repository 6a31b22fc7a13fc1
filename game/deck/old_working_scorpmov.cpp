// old_working_scorpmov: the limited steps, the rosette's line and the sampling clock.
#include "game/deck/old_working_scorpmov.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/deck/limited_travel.h"

namespace game {
namespace {

// Moves the crane by polling request flags once per frame: the rosette's line first, then the arm,
// then the sampling clock. The line steps lead because they set canRotate, which the arm steps
// obey in the same frame. Line and arm also share the joint's yMotion: a running line frees it, an
// arm step limits it, and the drag at the end of the frame depends on which came last. Arm travel
// is kept in distances, one slot for each pair of opposite requests, while the rosette's local
// height drives the clock and the messages.
constexpr float holdStill = std::numeric_limits<float>::infinity();
constexpr pel::Vec3 localX{1, 0, 0};
constexpr pel::Vec3 localY{0, 1, 0};

// The prefix and the seconds left with two decimals, written into the buffer (no allocation).
template <std::size_t N>
std::string_view countdownLine(std::string_view prefix, float left, std::array<char, N>& buffer)
{
    // The precision argument bounds the prefix, since a string_view need not end in a null.
    // snprintf returns the length it wanted, not what it wrote, so the view is cut to N - 1; an
    // error gives an empty view. The view points into the buffer and changes with the next call.
    int n = std::snprintf(buffer.data(), N, "%.*s%.2f", static_cast<int>(prefix.size()), prefix.data(), static_cast<double>(left));
    return std::string_view(buffer.data(), n < 0 ? 0 : std::min(static_cast<std::size_t>(n), N - 1));
}

}

void old_working_scorpmov::update()
{
    lowerRosette();
    raiseRosette();
    moveUpperArmDown();
    moveUpperArmUP();
    moveLowerArmDown();
    moveLowerArmUP();
    rotateBaseLeft();
    rotateBaseRight();
    rotateLowerArmDown();
    rotateLowerArmUP();
    rotateUpperArmDown();
    rotateUpperArmUP();
    // Must follow the line and arm steps: it replaces the infinite drag lowerRosette sets when
    // idle, so that drag lasts only while the joint is Free. With the joint Limited the rosette
    // keeps its ordinary hanging drag.
    if (rosetteCj->yMotion == pel::JointMotion::Limited) rosetteRb->drag = rosetteDrag.y;
    sample();
}

// Opposite requests pass the same slot with opposite rates, so turning back subtracts what turning
// out added. A new motion needs a slot of its own, or two parts would share one limit.
void old_working_scorpmov::rotateUpperArmUP() { armStep(rotateUpperUP, Turn, upperArmRotLimit, upperRotSpeed, upperArmJoint, localX, 0); }
void old_working_scorpmov::rotateUpperArmDown() { armStep(rotateUpperDown, Turn, upperArmRotLimit, -upperRotSpeed, upperArmJoint, localX, 0); }
void old_working_scorpmov::rotateLowerArmUP() { armStep(rotateLowerUP, Turn, lowerArmRotLimit, lowerRotSpeed, lowerArmJoint, localX, 1); }
void old_working_scorpmov::rotateLowerArmDown() { armStep(rotateLowerDown, Turn, lowerArmRotLimit, -lowerRotSpeed, lowerArmJoint, localX, 1); }
void old_working_scorpmov::rotateBaseRight() { armStep(rotateRight, Turn, baseRotLimit, baseRotSpeed, armBase, localY, 2); }
void old_working_scorpmov::rotateBaseLeft() { armStep(rotateLeft, Turn, baseRotLimit, -baseRotSpeed, armBase, localY, 2); }
void old_working_scorpmov::moveUpperArmUP() { armStep(upperUP, Slide, upperArmLenLimit, upperMovSpeed, upperArm, localY, 3); }
void old_working_scorpmov::moveUpperArmDown() { armStep(upperDown, Slide, upperArmLenLimit, -upperMovSpeed, upperArm, localY, 3); }
void old_working_scorpmov::moveLowerArmUP() { armStep(lowerUP, Slide, lowerArmLenLimit, lowerMovSpeed, lowerArm, localY, 4); }
void old_working_scorpmov::moveLowerArmDown() { armStep(lowerDown, Slide, lowerArmLenLimit, -lowerMovSpeed, lowerArm, localY, 4); }

void old_working_scorpmov::armStep(bool& request, Motion motion, const pel::Vec2& limit, float rate,
                                   pel::Ref<pel::GameObject>& part, const pel::Vec3& dir, int distIndex)
{
    // While the line is out, requests are dropped rather than paused, so a button pressed then
    // does not start the arm once the rosette is stowed.
    if (!canRotate) {
        request = false;
        return;
    }
    if (!request) return;
    if (motion == Turn) RotateWithLimits(limit, rate, *part, dir, distIndex);
    else MoveWithLimits(limit, rate, *part, dir, distIndex);
}

void old_working_scorpmov::RotateWithLimits(const pel::Vec2& limit, float rotateSpeed, pel::GameObject& part,
                                            const pel::Vec3& dir, int distIndex)
{
    // Set before the limit is tested, so even a request held at its limit takes the joint out of
    // Free.
    rosetteCj->yMotion = pel::JointMotion::Limited;
    float& travelled = distances[static_cast<std::size_t>(distIndex)];
    // With limit (-30, 45), rate 10 and a frame of 0.02 s the step is 0.2: travel 44.9 becomes
    // 45.1 and then stops. A rate of -10 still moves it, as 45.1 is above -30.
    float step = deck::limitedTravelStep(limit, rotateSpeed, pel::Time::deltaTime(), travelled);
    if (step != 0) part.transform().rotate(dir * step);
}

void old_working_scorpmov::MoveWithLimits(const pel::Vec2& limit, float moveSpeed, pel::GameObject& part,
                                          const pel::Vec3& dir, int distIndex)
{
    rosetteCj->yMotion = pel::JointMotion::Limited;
    float& travelled = distances[static_cast<std::size_t>(distIndex)];
    float step = deck::limitedTravelStep(limit, moveSpeed, pel::Time::deltaTime(), travelled);
    // The step is turned by the part's current rotation, so a section slides along its own axis
    // however the arm is pivoted.
    if (step != 0) part.transform().translate(part.transform().rotation() * (dir * step));
}

void old_working_scorpmov::lowerRosette()
{
    float dt = pel::Time::deltaTime();
    float h = height();
    if (rosetteMovDown && h > rosetteBounds.y) {
        // Stays false after the request ends, at depth and on the way up; only raiseRosette's
        // arrival at the top sets it again.
        canRotate = false;
        rosetteCj->yMotion = pel::JointMotion::Free;
        rosetteRb->drag = rosetteDrag.y + 10;
        pel::Transform& rope = rosetteRope->transform();
        pel::Vec3 s = rope.localScale();
        rope.setLocalScale(pel::Vec3(s.x, s.y + ropeScale * dt, s.z));
        // Slot 5 counts seconds of line running, not distance: down subtracts and up adds. No
        // limit reads it; the rosette's height decides where the line stops.
        distances[5] -= dt;
        loweringNotice(h);
    } else if (rosetteMovDown) {
        // Growth by frame time ends at a slightly different scale each run, so arrival sets the
        // fixed one.
        rosetteRope->transform().setLocalScale(scorpionRopeAtDepth);
        // Infinite drag is what stops the sinking here, because the joint is still Free in y.
        rosetteRb->drag = holdStill;
    } else if (!rosetteMovUP) {
        rosetteRb->drag = holdStill;
    }
}

// Lifts by force rather than by setting a position, so the height is read again each frame to find
// the top. Arrival is handled on every frame the request stays on, not just once.
void old_working_scorpmov::raiseRosette()
{
    float dt = pel::Time::deltaTime();
    if (rosetteMovUP && height() < rosetteBounds.x) {
        // Only the turning requests are cleared here; the sliding ones are left to armStep, which
        // drops them while canRotate is false.
        rotateUpperUP = rotateUpperDown = rotateLowerUP = rotateLowerDown = rotateRight = rotateLeft = false;
        rosetteCj->yMotion = pel::JointMotion::Free;
        rosetteRb->drag = rosetteDrag.y + 10;
        rosetteRb->addForce(pel::Vec3(0, liftForce * dt, 0), pel::ForceMode::Force);
        distances[5] += dt;
        pel::Transform& rope = rosetteRope->transform();
        pel::Vec3 s = rope.localScale();
        s.y -= ropeScale * dt;
        // Keeps the line from shrinking through zero while rising: at 1.005 with ropeScale 0.5 and
        // 0.02 s, 0.995 becomes 1. The stowed scale replaces it at the top.
        rope.setLocalScale(s.y < 1 ? pel::Vec3(1, 1, 1) : s);
    } else if (rosetteMovUP) {
        rosetteRb->drag = holdStill;
        canRotate = true;
        rosetteRope->transform().setLocalScale(scorpionRopeStowed);
    }
}

// Has two phases: below depth it runs the clock until the bottles fill, and from the next frame on
// it waits for the rosette to come up. Once isFilled is set the clock no longer runs.
void old_working_scorpmov::sample()
{
    float h = height();
    if (isFilled) {
        // True on every frame above -70, so filledAndRaised is called repeatedly and its overrides
        // must bear that.
        if (h > -70) {
            isFilledandRaised = true;
            filledAndRaised();
        }
        return;
    }
    // Rising above -300 pauses the clock without resetting it. With a cap of 10 and 3.5 s spent,
    // the line ends in 6.50. A cap of 0 never starts the clock, and the test for more than 0 below
    // keeps it from filling the bottles.
    if (h < -300 && samplesFilled < samplesFilledCap) {
        show(countdownLine(countdownPrefix(), samplesFilledCap - samplesFilled, countdown_));
        samplesFilled += pel::Time::deltaTime();
    }
    // Reaching the cap fills the bottles: a clock that lands exactly on it would otherwise stop there
    // (it only runs below the cap) and never fill them.
    if (samplesFilled > samplesFilledCap || (samplesFilled > 0 && samplesFilled >= samplesFilledCap)) {
        samplesFilled = 0;
        isFilled = true;
        pel::logDiagnostic("FILLED");
        show(filledText());
    }
}

void old_working_scorpmov::loweringNotice(float h)
{
    // Falls silent at the depth where the countdown takes over, so the two do not compete for the
    // label.
    if (h > -300) show("Lowering rosette...");
}

void old_working_scorpmov::filledAndRaised()
{
    show("Lower the rosette onto the deck, and bring the Niskin bottles to the super tech in yellow!");
}

// Local to the rosette's parent, so rosetteBounds and the -70 and -300 thresholds are all in that
// space.
float old_working_scorpmov::height() const { return rosette->transform().localPosition().y; }

void old_working_scorpmov::show(std::string_view line)
{
    // Callers repeat the same line frame after frame; the label is assigned only when the words
    // differ.
    if (instructions->text != line) instructions->text = line;
}

void old_working_scorpmov::reflect(pel::Reflector<old_working_scorpmov>& r)
{
    // countdown_ is not registered: it is scratch space, rewritten before each use.
    r.field("upperArmJoint", &old_working_scorpmov::upperArmJoint)
        .field("lowerArmJoint", &old_working_scorpmov::lowerArmJoint)
        .field("armBase", &old_working_scorpmov::armBase)
        .field("upperArm", &old_working_scorpmov::upperArm)
        .field("lowerArm", &old_working_scorpmov::lowerArm)
        .field("upperArmRotLimit", &old_working_scorpmov::upperArmRotLimit)
        .field("lowerArmRotLimit", &old_working_scorpmov::lowerArmRotLimit)
        .field("upperArmLenLimit", &old_working_scorpmov::upperArmLenLimit)
        .field("lowerArmLenLimit", &old_working_scorpmov::lowerArmLenLimit)
        .field("baseRotLimit", &old_working_scorpmov::baseRotLimit)
        .field("upperRotSpeed", &old_working_scorpmov::upperRotSpeed)
        .field("lowerRotSpeed", &old_working_scorpmov::lowerRotSpeed)
        .field("baseRotSpeed", &old_working_scorpmov::baseRotSpeed)
        .field("upperMovSpeed", &old_working_scorpmov::upperMovSpeed)
        .field("lowerMovSpeed", &old_working_scorpmov::lowerMovSpeed)
        .field("lowerHydraulic", &old_working_scorpmov::lowerHydraulic)
        .field("upperHydraulic", &old_working_scorpmov::upperHydraulic)
        .field("rosette", &old_working_scorpmov::rosette)
        .field("liftForce", &old_working_scorpmov::liftForce)
        .field("rosetteRope", &old_working_scorpmov::rosetteRope)
        .field("rosetteRb", &old_working_scorpmov::rosetteRb)
        .field("rosetteCj", &old_working_scorpmov::rosetteCj)
        .field("rosetteBounds", &old_working_scorpmov::rosetteBounds)
        .field("rosetteMovUP", &old_working_scorpmov::rosetteMovUP)
        .field("rosetteMovDown", &old_working_scorpmov::rosetteMovDown)
        .field("upperUP", &old_working_scorpmov::upperUP)
        .field("upperDown", &old_working_scorpmov::upperDown)
        .field("lowerUP", &old_working_scorpmov::lowerUP)
        .field("lowerDown", &old_working_scorpmov::lowerDown)
        .field("rotateUpperUP", &old_working_scorpmov::rotateUpperUP)
        .field("rotateUpperDown", &old_working_scorpmov::rotateUpperDown)
        .field("rotateLowerUP", &old_working_scorpmov::rotateLowerUP)
        .field("rotateLowerDown", &old_working_scorpmov::rotateLowerDown)
        .field("rotateRight", &old_working_scorpmov::rotateRight)
        .field("rotateLeft", &old_working_scorpmov::rotateLeft)
        .field("leverZThreshold", &old_working_scorpmov::leverZThreshold)
        .field("rosetteDrag", &old_working_scorpmov::rosetteDrag)
        .field("samplesFilledCap", &old_working_scorpmov::samplesFilledCap)
        .field("samplesFilled", &old_working_scorpmov::samplesFilled)
        .field("isFilled", &old_working_scorpmov::isFilled)
        .field("isFilledandRaised", &old_working_scorpmov::isFilledandRaised)
        .field("canRotate", &old_working_scorpmov::canRotate)
        .field("distances", &old_working_scorpmov::distances)
        .field("ropeScale", &old_working_scorpmov::ropeScale)
        .field("instructions", &old_working_scorpmov::instructions)
        .field("goToLabBut", &old_working_scorpmov::goToLabBut);
}

PELAGORA_COMPONENT(old_working_scorpmov);

}
