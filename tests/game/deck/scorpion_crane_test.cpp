// The scorpion crane family with its rosette placed by the test (a kinematic body): the arm locked
// while the rosette is out, the line at depth and at the top, the sampling clock below -300 that
// pauses above it and fills on reaching its cap, filled and raised above -70, and what the two
// siblings write and unlock instead.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/deck/scorpion_movement.h"

namespace game {
namespace {

// Runs three crane classes through the same rig and checks how the rosette's height drives the arm
// lock, the line's scale, the sampling clock and the instruction text. The rosette is kinematic,
// so it stays where at() puts it, and the crane's raise and lower requests change flags and line
// without moving it. A test sets a height or a request, steps frames, then reads the crane. The
// rig must be wired before begin, and its one frame after that lets the scene start run first.
template <class Crane>
struct CraneRig {
    pel::test::PhysicsScene physics;
    Crane* crane = nullptr;
    pel::GameObject* rosette = nullptr;
    pel::GameObject* line = nullptr;
    pel::GameObject* base = nullptr;
    pel::ui::RichText* label = nullptr;
    pel::ui::Button* labButton = nullptr;

    explicit CraneRig(float cap = 5)
    {
        pel::GameObject& root = physics.object("Crane", pel::Vec3(0));
        base = &physics.object("Base", pel::Vec3(0), &root);
        pel::GameObject& pivot = physics.object("Pivot", pel::Vec3(0), base);
        pel::GameObject& hanger = physics.object("Hanger", pel::Vec3(0, 8, 0), &pivot);
        auto& hangerBody = hanger.addComponent<pel::Rigidbody>();
        hangerBody.isKinematic = true;
        line = &physics.object("Line", pel::Vec3(0), &hanger);
        line->transform().setLocalScale(scorpionRopeStowed);
        rosette = &physics.object("Rosette", pel::Vec3(0, -10, 0), &hanger);
        auto& body = rosette->addComponent<pel::Rigidbody>();
        body.isKinematic = true;
        auto& joint = rosette->addComponent<pel::ConfigurableJoint>();
        joint.connectedBody = &hangerBody;
        label = &physics.object("Label", pel::Vec3(0)).addComponent<pel::ui::RichText>();
        labButton = &physics.object("Lab Button", pel::Vec3(0)).addComponent<pel::ui::Button>();

        crane = &root.addComponent<Crane>();
        // One pivot stands in for the four arm parts, since these tests turn the base alone.
        crane->upperArmJoint = crane->lowerArmJoint = crane->upperArm = crane->lowerArm = &pivot;
        crane->armBase = base;
        crane->baseRotLimit = pel::Vec2(-10, 90);
        crane->baseRotSpeed = 10;
        crane->rosette = rosette;
        crane->rosetteRope = line;
        crane->rosetteRb = &body;
        crane->rosetteCj = &joint;
        // x is the top and y the depth, the reverse of the order in sign: -12 is the upper end and
        // -500 the lower. The rosette starts at -10, above the top, so the arm begins free.
        crane->rosetteBounds = pel::Vec2(-12, -500);
        crane->rosetteDrag = pel::Vec2(8, 8);
        crane->samplesFilledCap = cap;
        crane->ropeScale = 0.2f;
        crane->instructions = label;
        crane->goToLabBut = labButton;
        physics.begin();
        physics.frame();
    }
    void at(float h) { rosette->transform().setLocalPosition(pel::Vec3(0, h, 0)); }
    // The step is a parameter so that clock tests can use 0.25 s, which a float holds exactly; 0.5
    // s is then two frames.
    void seconds(double s, float dt = 0.02f) { physics.frames(static_cast<int>(s / dt + 0.5), dt); }
};

TEST(ScorpionCrane, TheArmIsLockedWhileTheRosetteIsOutAndFreedAtTheTop)
{
    CraneRig<old_working_scorpmov> rig;
    old_working_scorpmov& crane = *rig.crane;
    crane.rotateRight = true;
    rig.seconds(1);
    // distances[2] is the base's turn in degrees: 10 a second for 1 s gives 10, inside the limit
    // of 90.
    EXPECT_NEAR(crane.distances[2], 10, 1e-3f);
    EXPECT_NEAR(rig.base->transform().localEulerAngles().y, 10, 1e-3f);

    crane.rosetteMovDown = true;
    rig.physics.frame();
    EXPECT_FALSE(crane.canRotate);
    EXPECT_FALSE(crane.rotateRight) << "cleared while the arm may not move";
    EXPECT_EQ(rig.label->text, "Lowering rosette...");
    // One frame of lowering lengthens the line by 0.2 * 0.02 = 0.004.
    EXPECT_NEAR(rig.line->transform().localScale().y, scorpionRopeStowed.y + 0.2f * 0.02f, 1e-5f);
    // distances[5] turns negative on lowering although the kinematic body itself has not moved.
    EXPECT_LT(crane.distances[5], 0);
    // A request made while locked is dropped within the frame, so the turn stays at 10 and does
    // not resume later.
    crane.rotateLeft = true;
    rig.physics.frame();
    EXPECT_FALSE(crane.rotateLeft);
    EXPECT_NEAR(crane.distances[2], 10, 1e-3f);

    rig.at(-500);
    rig.physics.frame();
    // At the lower bound the line takes a fixed scale, compared exactly, whatever length the steps
    // had reached.
    EXPECT_EQ(rig.line->transform().localScale(), scorpionRopeAtDepth);

    // Raising shrinks the line, never below 1; it clears the turn requests and at the top frees the arm.
    crane.rosetteMovDown = false;
    crane.rosetteMovUP = true;
    rig.seconds(1);
    EXPECT_NEAR(rig.line->transform().localScale().y, 8 - 0.2f, 1e-3f);
    // The next step of 0.004 would take 1.001 to 0.997, so this value makes the lower limit of 1
    // act.
    rig.line->transform().setLocalScale(pel::Vec3(1, 1.001f, 1));
    rig.physics.frame();
    EXPECT_EQ(rig.line->transform().localScale(), pel::Vec3(1, 1, 1));
    // -11 is just above the top bound of -12, which frees the arm and puts back the stowed scale.
    rig.at(-11);
    rig.physics.frame();
    EXPECT_TRUE(crane.canRotate);
    EXPECT_EQ(rig.line->transform().localScale(), scorpionRopeStowed);
    EXPECT_TRUE(crane.rosetteMovUP) << "the raise request stays set at the top";
    // With the raise left on at the top the arm moves, the rosette riding with it.
    crane.rotateLeft = true;
    rig.seconds(0.5);
    // Half a second the other way at 10 degrees a second takes the turn from 10 back to 5.
    EXPECT_NEAR(crane.distances[2], 5, 1e-3f);
    EXPECT_EQ(crane.rosetteCj->yMotion, pel::JointMotion::Limited);
}

TEST(ScorpionCrane, TheClockRunsOnlyBelow300AndFillsAtItsCap)
{
    CraneRig<old_working_scorpmov> rig(1);
    old_working_scorpmov& crane = *rig.crane;
    pel::Log::Capture log;
    // 1 above the threshold, so a whole second adds nothing.
    rig.at(-299);
    rig.seconds(1);
    EXPECT_FLOAT_EQ(crane.samplesFilled, 0);

    rig.at(-301);
    rig.seconds(0.5, 0.25f);
    EXPECT_FLOAT_EQ(crane.samplesFilled, 0.5f);
    // The text is written before the frame's own step is added: the second frame still sees 0.25
    // counted and shows 1 - 0.25 = 0.75, while the clock ends at 0.5.
    EXPECT_EQ(rig.label->text, "Time until samples collected: 0.75");
    // Above -300 it pauses and keeps its time.
    rig.at(-200);
    rig.seconds(1, 0.25f);
    EXPECT_FLOAT_EQ(crane.samplesFilled, 0.5f);
    EXPECT_FALSE(crane.isFilled);
    // Steps of 0.25 s land exactly on the cap of 1 s: the bottles fill then.
    rig.at(-400);
    rig.seconds(0.5, 0.25f);
    EXPECT_TRUE(crane.isFilled);
    // The clock goes back to 0 on filling, so isFilled and not the clock tells that the samples
    // are there.
    EXPECT_FLOAT_EQ(crane.samplesFilled, 0);
    EXPECT_TRUE(log.contains("FILLED"));
    EXPECT_EQ(rig.label->text, "Samples filled, raise the rosette back up to collect them.");
    EXPECT_FALSE(crane.isFilledandRaised);

    // The bound is exclusive: exactly -70 is not yet raised, -69 is.
    rig.at(-70);
    rig.physics.frame();
    EXPECT_FALSE(crane.isFilledandRaised);
    rig.at(-69);
    rig.physics.frame();
    EXPECT_TRUE(crane.isFilledandRaised);
    EXPECT_EQ(rig.label->text, "Lower the rosette onto the deck, and bring the Niskin bottles to the super tech in yellow!");
}

TEST(ScorpionCrane, AnEmptyRosetteAboveMinus70IsNeverFilledAndRaised)
{
    CraneRig<old_working_scorpmov> rig;
    // -20 is well above -70, so height alone would pass and the missing fill is what keeps the
    // flag false.
    rig.at(-20);
    rig.seconds(1);
    EXPECT_FALSE(rig.crane->isFilledandRaised);
}

TEST(ScorpionCrane, TheSiblingsWriteTheirOwnLinesAndOpenTheLabButton)
{
    {
        CraneRig<ScorpionMovement> rig(0.5f);
        EXPECT_FALSE(rig.labButton->interactable) << "closed at scene start";
        pel::Log::Capture log;
        rig.crane->rosetteMovDown = true;
        rig.physics.frame();
        EXPECT_EQ(rig.label->text, "Lowering the rosette...");
        EXPECT_TRUE(log.contains("rosette lowering here"));
        rig.label->text = "";
        // The lowering request is still on at -40, so the empty label shows that height, not the
        // request, stops the line from being written.
        rig.at(-40);
        rig.physics.frame();
        EXPECT_EQ(rig.label->text, "") << "no lowering line below -35";
        rig.at(-301);
        rig.physics.frame();
        // The first frame below the threshold shows the full cap, because the text comes before
        // that frame's step.
        EXPECT_EQ(rig.label->text, "Time until Niskin bottles are filled: 0.50");
        // 0.6 s is 30 frames, past the cap of 0.5 s with some to spare for rounding.
        rig.seconds(0.6);
        EXPECT_EQ(rig.label->text, "Niskin bottles are  filled, raise the rosette back up.");
        rig.at(-60);
        rig.physics.frame();
        EXPECT_TRUE(rig.labButton->interactable);
        EXPECT_EQ(rig.label->text, "Lower the rosette onto the deck, and bring the Niskin bottles to the super tech in yellow!");
    }
    {
        CraneRig<NutrientScorpionMovement1> rig(0.5f);
        EXPECT_FALSE(rig.labButton->interactable);
        rig.crane->rosetteMovDown = true;
        rig.physics.frame();
        EXPECT_EQ(rig.label->text, "") << "it writes no lowering line";
        rig.at(-301);
        rig.physics.frame();
        EXPECT_EQ(rig.label->text, "Time until samples collected: 0.50");
        rig.seconds(0.6);
        EXPECT_EQ(rig.label->text, "Samples filled, raise the rosette back up to collect them.");
        // -60 is above -70, so the filled samples count as raised, which opens the lab button and
        // brings this class's own closing text.
        rig.at(-60);
        rig.physics.frame();
        EXPECT_TRUE(rig.labButton->interactable);
        EXPECT_EQ(rig.label->text, "Samples raised, now go to the lab!");
    }
}

}
}
