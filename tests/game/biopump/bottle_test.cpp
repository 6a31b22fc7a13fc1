// Sample bottles: the pour test, filling and emptying against the bounds, the pH draw and its
// classes, and the dye.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "game/biopump/dye_controller.h"
#include "lab_fixture.h"

namespace game {
namespace {

using test::Lab;

// The rotation is set outright, not added to the last one, so a bottle can be tilted again in each
// case without being turned back first.
void tilt(BottleController& bottle, float degreesAboutX) { bottle.transform().setEulerAngles(pel::Vec3(degreesAboutX, 0, 0)); }

TEST(BottleController, PoursOnlyFromAHorizontalOrInvertedBigBottleIntoAnUprightSmallOne)
{
    Lab lab;
    BottleController& big = lab.bottle("Niskin", true, 100);
    BottleController& small = lab.bottle("Sample", false, 0);
    struct Case {
        float bigTilt, smallTilt;
        bool pours;
    };
    // Each row gives both tilts in degrees about x. The big bottle pours from 90 degrees on, and
    // the small one has to stand upright to receive, which is why 180 over 180 fails.
    const Case cases[] = {
        {90, 0, true},    // exactly horizontal over upright: both dot products on the right side
        {180, 0, true},   // upside down
        {89, 0, false},   // still a little upright
        {180, 180, false},
    };
    for (const Case& c : cases) {
        tilt(big, c.bigTilt);
        tilt(small, c.smallTilt);
        // The pouring bottle is the first argument and the receiving one the second. Despite the
        // name, true means that water can flow between them.
        EXPECT_EQ(BottleController::isFacingUp(big.gameObject(), small.gameObject()), c.pours)
            << c.bigTilt << " over " << c.smallTilt;
    }
}

TEST(BottleController, ContactFillsTheSmallBottleAndEmptiesTheBigOneUntilTheSmallOneCountsAsFull)
{
    Lab lab;
    BottleController& big = lab.bottle("Niskin", true, 100);
    BottleController& small = lab.bottle("Sample", false, 0);
    tilt(big, 180);
    lab.begin();
    // The contact handlers are called by hand below with no frame run in between, so this one 0.02
    // s frame supplies the time step for each of those calls.
    pel::Time::beginFrame(0.02f);
    // 50 units a second: 1 unit a step.
    for (int step = 0; step < 94; ++step) {
        // A contact is reported to both bottles, so each step calls both handlers. Together they
        // move the small bottle up and the big one down by 1 unit.
        small.onTriggerStay(big.gameObject());
        big.onTriggerStay(small.gameObject());
    }
    // After 94 steps the small bottle is at 0 + 94 and the big one at 100 - 94 = 6. That is one
    // unit short of the full mark at 95, so isFull must still be off.
    EXPECT_NEAR(small.level(), 94, 1e-3);
    EXPECT_NEAR(big.level(), 6, 1e-3);
    EXPECT_FALSE(small.isFull);
    // Two more steps take the small bottle to 96, just over the mark.
    for (int step = 0; step < 2; ++step) {
        small.onTriggerStay(big.gameObject());
        big.onTriggerStay(small.gameObject());
    }
    // Past 100 - 5 it counts as full: the big bottle stops losing water, the small one still rises.
    EXPECT_TRUE(small.isFull);
    // The level is read here rather than written as a number: what matters is that it stops
    // changing once the small bottle is full, not where exactly it stops.
    float bigLevel = big.level();
    for (int step = 0; step < 20; ++step) {
        small.onTriggerStay(big.gameObject());
        big.onTriggerStay(small.gameObject());
    }
    EXPECT_FLOAT_EQ(big.level(), bigLevel);
    // Twenty more steps from 96 would give 116 without a limit. The level ends at 100, the upper
    // bound in scaleBounds.
    EXPECT_NEAR(small.level(), 100, 1e-3);

    // Two small bottles, or two big ones, never exchange water.
    BottleController& other = lab.bottle("Other sample", false, 50);
    small.onTriggerStay(other.gameObject());
    other.onTriggerStay(small.gameObject());
    EXPECT_FLOAT_EQ(other.level(), 50);
}

// With 1 unit a call the water goes from 1.5 to 0.5 and then to the bound or below it. The second
// call therefore uses up the water without setting the flag, and the third, which starts at the
// bound, sets isEmpty.
TEST(BottleController, EmptyingFlagsEmptyOnlyOnTheCallThatFindsTheWaterAtTheBound)
{
    Lab lab;
    BottleController& big = lab.bottle("Niskin", true, 1.5f);
    pel::Time::beginFrame(0.02f);
    big.Empty();
    big.Empty();
    EXPECT_LE(big.level(), 0);
    EXPECT_FALSE(big.isEmpty);
    big.Empty();
    EXPECT_TRUE(big.isEmpty);
}

TEST(BottleController, PhIsDrawnFourHundredthsBeyondTheRangeRoundedToEvenAndClassedAtFixedBounds)
{
    struct Case {
        double ph;
        int type;
    };
    // Both bounds belong to the middle class: 7.75 and 7.85 are Medium, and a hundredth beyond
    // either one changes the class. A lower pH means a higher acidity, so 7.74 is High.
    for (const Case& c : {Case{7.74, acidity::High}, Case{7.75, acidity::Medium}, Case{7.85, acidity::Medium},
                          Case{7.86, acidity::Low}})
        EXPECT_EQ(acidity::classOf(c.ph), c.type) << c.ph;
    // 7.825 is 782.5 hundredths, a tie that goes to the even 782, while 783.5 goes up to 784.
    // Rounding halves upwards would give 7.83 for the first.
    EXPECT_DOUBLE_EQ(acidity::roundToHundredths(7.825), 7.82);
    EXPECT_DOUBLE_EQ(acidity::roundToHundredths(7.835), 7.84);

    Lab lab;
    BottleController& sample = lab.bottle("Sample", false, 0);
    // With 0.04 added at both ends, this range yields draws from 7.66 to 7.94.
    sample.normalPH = pel::Vec2(7.7f, 7.9f);
    // The fixed seed makes the draws repeatable. Only 29 different hundredths lie between the two
    // ends, so 4000 draws are plenty for both end values to turn up.
    pel::Random::seed(3);
    // The starting values lie on the wrong side of any possible draw, so the first draw replaces
    // both.
    double low = 10, high = 0;
    for (int i = 0; i < 4000; ++i) {
        sample.respawn();
        low = std::min(low, sample.acidLevel);
        high = std::max(high, sample.acidLevel);
        EXPECT_EQ(sample.acidLevelType, acidity::classOf(sample.acidLevel));
        // Rounding a second time must change nothing, which shows that the stored pH is already in
        // whole hundredths.
        EXPECT_DOUBLE_EQ(sample.acidLevel, acidity::roundToHundredths(sample.acidLevel));
    }
    EXPECT_DOUBLE_EQ(low, 7.66);
    EXPECT_DOUBLE_EQ(high, 7.94);

    BottleController& niskin = lab.bottle("Niskin", true, 100);
    // A big bottle keeps the pH it was given when it respawns, whereas the small one above gets a
    // new draw.
    niskin.acidLevel = 8.1;
    niskin.respawn();
    EXPECT_DOUBLE_EQ(niskin.acidLevel, 8.1);
}

TEST(BottleController, DyeColoursOnlyAFullBottleAndIdsLabelTheBottle)
{
    Lab lab;
    BottleController& sample = lab.bottle("Sample", false, 0);
    auto& dye = lab.object("Dye").addComponent<DyeController>();
    // Index into the bottle's materials list, which the fixture fills with water at 0 and dye at
    // 1.
    dye.matIndex = 1;
    dye.onTriggerEnter(sample.gameObject());
    EXPECT_FALSE(sample.hasDye);
    // The flag is set by hand while the water level stays at 0, so the dye goes by isFull and not
    // by the height of the water.
    sample.isFull = true;
    dye.onTriggerEnter(sample.gameObject());
    EXPECT_TRUE(sample.hasDye);
    EXPECT_EQ(sample.waterObj->getComponent<pel::MeshRenderer>()->sharedMaterial()->name(), "dye");
    // Going back to the water material does not clear hasDye. The flag records that dye was added,
    // not which colour is showing.
    sample.ChangeColor(0);
    EXPECT_TRUE(sample.hasDye);

    sample.SetId(87);
    EXPECT_EQ(sample.idNum, 87);
    EXPECT_EQ(sample.idText->text, "Pelagora 87");
}

}
}
