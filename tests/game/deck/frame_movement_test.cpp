// The A-frame with a real rosette on a real joint: the exclusive toggles, the descent to sampling
// depth and the lift back, the stage values, filled and raised, the cable's length, and the tilt
// out to its limit and back just past upright with the poles turning at their own rates.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics_fixture.h"
#include "engine/ui/text.h"
#include "game/deck/frame_movement.h"

namespace game {
namespace {

// Hangs a rosette of mass 100 on a joint below the head of a kinematic frame, wires both into a
// FrameMovement and steps the physics while the tests toggle requests and read back flags, heights
// and angles. A toggle changes its request flags inside the call, but movement, drag and the stage
// follow in later frames, so the tests step before they measure those. The parts must be wired
// before begin, and requests must come after the constructor's first frame, which clears them.
// Expected distances and angles rest on a step of 0.02 s.
struct AFrame {
    pel::test::PhysicsScene physics;
    FrameMovement* frame = nullptr;
    pel::GameObject* rosette = nullptr;
    pel::Rigidbody* rosetteBody = nullptr;
    pel::ConfigurableJoint* joint = nullptr;
    pel::GameObject* cable = nullptr;
    pel::GameObject* poles[4]{};
    pel::ui::Text* label = nullptr;

    AFrame()
    {
        pel::GameObject& root = physics.object("A-frame", pel::Vec3(0));
        pel::GameObject& body = physics.object("Frame", pel::Vec3(0, 0.3f, 0), &root);
        auto& frameBody = body.addComponent<pel::Rigidbody>();
        frameBody.isKinematic = true;
        frameBody.useGravity = false;
        const char* names[] = {"Port Cylinder", "Starboard Cylinder", "Port Rod", "Starboard Rod"};
        // The first two poles are children of the still root and the last two of the tilting body,
        // so their local angles are measured against different parents.
        for (int i = 0; i < 4; ++i) poles[i] = &physics.object(names[i], pel::Vec3(0), i < 2 ? &root : &body);
        cable = &physics.object("Cable", pel::Vec3(0, 5.7f, 0), &body);
        cable->transform().setLocalScale(aframeStowedRopeScale);
        rosette = &physics.object("Rosette", pel::Vec3(0, 5, 0), &root);
        rosetteBody = &rosette->addComponent<pel::Rigidbody>();
        rosetteBody->mass = 100;
        rosetteBody->constraints.freezeRotation(true);
        joint = &rosette->addComponent<pel::ConfigurableJoint>();
        joint->connectedBody = &frameBody;
        // The anchor lies 1 above the rosette's centre, at 5 + 1 = 6, the same height as the
        // cable's origin at 0.3 + 5.7, so the rosette starts out hanging straight below the head.
        joint->anchor = pel::Vec3(0, 1, 0);
        joint->xMotion = joint->zMotion = pel::JointMotion::Locked;
        joint->linearLimit = 0.02f;
        label = &physics.object("Label", pel::Vec3(0)).addComponent<pel::ui::Text>();

        frame = &body.addComponent<FrameMovement>();
        frame->lb_pole = poles[0];
        frame->rb_pole = poles[1];
        frame->lt_pole = poles[2];
        frame->rt_pole = poles[3];
        frame->endRotX = 40;
        frame->botPoleSpeed = 3;
        frame->upperPoleSpeed = 2;
        frame->rotSpeed = 5;
        // x is the sampling depth and y the height that counts as the top. The rosette starts at
        // 5, above 3.5, and so begins stowed.
        frame->rosetteBounds = pel::Vec2(-3, 3.5f);
        frame->rosetteDrag = pel::Vec2(1, 1);
        frame->rosette = rosette;
        frame->liftForce = 150000;
        frame->rosetteRope = cable;
        frame->rosetteRb = rosetteBody;
        frame->rosetteCj = joint;
        frame->ropeScale = 0.5f;
        frame->aFrameInstructions = label;
        physics.begin();
        // Scene start clears every request.
        physics.frame();
    }
    float height() const { return rosette->transform().localPosition().y; }
    float tilt() const { return frame->transform().localEulerAngles().x; }
    // Adding 0.5 before the cast rounds to the nearest frame, so an inexact quotient cannot drop
    // one: 1 s gives 50 frames.
    void seconds(double s) { physics.frames(static_cast<int>(s / 0.02 + 0.5)); }
    // Runs until the rosette is at depth or at the top (at most a minute).
    void until(bool (*done)(const AFrame&))
    {
        // The cap of 3000 frames is 60 s at 0.02 s each. Reaching it ends the loop without a
        // failure, so callers check the condition again afterwards.
        for (int i = 0; i < 3000 && !done(*this); ++i) physics.frame();
    }
};

TEST(FrameMovement, LowersToDepthAndLiftsBackThroughTheStages)
{
    AFrame a;
    EXPECT_EQ(a.frame->stage, 3) << "stowed from the first frame";
    EXPECT_TRUE(a.frame->canRotate);

    a.frame->toggleMoveDown(true);
    a.seconds(1);
    EXPECT_LT(a.height(), 4.9f);
    EXPECT_FALSE(a.frame->canRotate);
    EXPECT_EQ(a.joint->yMotion, pel::JointMotion::Free);
    // 50 frames of 0.5 * 0.02 = 0.01 add 0.5 to the y scale; x must stay as it was, since the
    // cable grows in length alone.
    EXPECT_NEAR(a.cable->transform().localScale().y, aframeStowedRopeScale.y + 0.5f, 0.02f) << "a second at ropeScale";
    EXPECT_FLOAT_EQ(a.cable->transform().localScale().x, aframeStowedRopeScale.x);

    a.until([](const AFrame& f) { return f.frame->stage == 2; });
    ASSERT_EQ(a.frame->stage, 2);
    EXPECT_LE(a.height(), -3);
    // Held at depth; a manager's 3 is replaced by 2 while it stays there; toggling down there does nothing.
    float depth = a.height();
    // Both values are written from outside to show that depth wins: the stage goes back to 2, and
    // a filled rosette does not count as raised while it is still down.
    a.frame->stage = 3;
    a.frame->isFilled = true;
    a.seconds(1);
    EXPECT_EQ(a.frame->stage, 2);
    EXPECT_NEAR(a.height(), depth, 1e-3f);
    EXPECT_FALSE(a.frame->isFilledandRaised);

    a.frame->toggleMoveUp(true);
    a.physics.frame();
    // The stage leaves 2 in the first frame of the raise, long before the rosette is at the top,
    // so stage 3 alone does not mean stowed.
    EXPECT_EQ(a.frame->stage, 3);
    EXPECT_FALSE(a.frame->_isMovingDown);
    EXPECT_EQ(a.label->text, "Raising rosette...");
    a.until([](const AFrame& f) { return !f.frame->_isMovingUp; });
    EXPECT_FALSE(a.frame->_isMovingUp) << "the raise ends by itself at the top";
    EXPECT_GE(a.height(), 3.5f);
    EXPECT_TRUE(a.frame->isFilledandRaised);
    EXPECT_TRUE(a.frame->canRotate);
    EXPECT_EQ(a.joint->yMotion, pel::JointMotion::Limited);
    // Compared exactly, because the stowed scale is put back at the top; shortening by steps would
    // leave a remainder.
    EXPECT_EQ(a.cable->transform().localScale(), aframeStowedRopeScale) << "however far it was shortened";
    EXPECT_EQ(a.frame->stage, 3);
}

TEST(FrameMovement, AnEmptyRosetteRaisedIsNotFilledAndRaisedAndALaterFillWaitsForTheNextRaise)
{
    AFrame a;
    a.frame->toggleMoveDown(true);
    // Two seconds must bring the rosette below the top bound of 3.5, or the raise that follows
    // would have nothing to do.
    a.seconds(2);
    ASSERT_LT(a.height(), 3.5f);
    a.frame->toggleMoveUp(true);
    a.until([](const AFrame& f) { return !f.frame->_isMovingUp; });
    EXPECT_FALSE(a.frame->isFilledandRaised);
    // Filled and raised is settled when a raise ends, so filling the rosette at the top leaves the
    // flag false.
    a.frame->isFilled = true;
    a.seconds(0.5);
    EXPECT_FALSE(a.frame->isFilledandRaised);
}

TEST(FrameMovement, TogglesAreExclusiveAndASecondToggleStopsAndHolds)
{
    AFrame a;
    // The argument does not choose on or off: passing false here switches the request on, and the
    // same call on toggleMoveDown below switches it on and later off.
    a.frame->toggleMoveForward(false);
    EXPECT_TRUE(a.frame->isMovingForward);
    a.frame->toggleMoveDown(false);
    EXPECT_TRUE(a.frame->_isMovingDown);
    EXPECT_FALSE(a.frame->isMovingForward);
    EXPECT_EQ(a.label->text, "Lowering rosette...");
    a.seconds(1);

    // Emptied first, so that finding the text again proves the second toggle wrote it.
    a.label->text = "";
    a.frame->toggleMoveDown(false);
    EXPECT_FALSE(a.frame->_isMovingDown);
    EXPECT_EQ(a.label->text, "Lowering rosette...") << "written on every toggle, off as well";
    // One frame lets the hold take effect before the reference height is read.
    a.physics.frame();
    float h = a.height();
    a.seconds(1);
    EXPECT_NEAR(a.height(), h, 1e-3f) << "infinite drag holds it on its free joint";
    EXPECT_TRUE(std::isinf(a.rosetteBody->drag));

    // With the rosette out a tilt toggle is cleared and tilts nothing.
    a.frame->toggleMoveForward(false);
    a.physics.frame();
    EXPECT_FALSE(a.frame->isMovingForward);
    EXPECT_NEAR(a.tilt(), 0, 1e-3f);
}

TEST(FrameMovement, TiltsOutToItsLimitAndBackJustPastUprightWithThePoles)
{
    AFrame a;
    a.frame->toggleMoveForward(false);
    // At 5 degrees a second 40 degrees take 8 s, so 10 s leaves 2 s in which the frame must stay
    // at its limit.
    a.seconds(10);
    // 0.1 degrees a frame: stops in the first frame that reaches 40.
    EXPECT_NEAR(a.tilt(), 40, 0.11f);
    EXPECT_GE(a.tilt(), 40 - 1e-3f);
    EXPECT_TRUE(a.frame->isMovingForward) << "the request stays on at the limit";
    // The frame count comes from the tilt actually reached, because rounding in the sum may cost
    // one more step: 40.0 gives 400 frames and 40.1 gives 401. At 400 the lower pole stands at 24
    // degrees and the upper one at 360 - 16 = 344.
    int frames = static_cast<int>(std::lround(a.tilt() / 0.1f));
    EXPECT_NEAR(a.poles[0]->transform().localEulerAngles().x, 3 * 0.02f * frames, 1e-3f);
    EXPECT_NEAR(a.poles[2]->transform().localEulerAngles().x, 360 - 2 * 0.02f * frames, 1e-3f);
    // The rosette rides out with the frame's head, still hanging straight below it.
    pel::Vec3 head = a.frame->transform().transformPoint(pel::Vec3(0, 5.7f, 0));
    EXPECT_NEAR(a.rosette->transform().position().z, head.z, 0.05f);
    EXPECT_NEAR(a.rosette->transform().position().y, head.y - 1, 0.05f);

    a.frame->toggleMoveBackward(false);
    EXPECT_FALSE(a.frame->isMovingForward);
    a.seconds(10);
    float back = a.tilt();
    // Angles read back in the range 0 to 360, so a tilt of -0.1 appears as 359.9. The two bounds
    // together demand a stop below upright by at most half a degree.
    EXPECT_GE(back, 359.5f);
    EXPECT_LT(back, 360);
    EXPECT_TRUE(a.frame->isMovingBackward);
}

}
}
