// The A-frame bottle hand-over (the crew member and the plain counter) and the pH meter.
#include <gtest/gtest.h>

#include "acid_lab_fixture.h"
#include "engine/anim/animator.h"
#include "game/acidification/bottle_getter_acid.h"
#include "game/acidification/oa_machine.h"
#include "game/acidification/samples_collected_oa.h"

namespace game {
namespace {

using test::AcidLab;

// Drives three trigger components by calling onTriggerEnter directly, so no physics or movement is
// needed. The two hand-over components take bottles tagged as this helper tags them, look at the
// frame's isFilledandRaised flag and report to the manager through samplesCollected; the manager
// reacts at its next update, which is why some checks come before a step and others after it. The
// pH meter instead reads the BottleController of the fixture's own bottles.
pel::GameObject& niskin(AcidLab& lab, const std::string& name)
{
    pel::GameObject& bottle = lab.object(name);
    bottle.setTag("AframeBottle");
    return bottle;
}

TEST(bottleGetterAcid, TakesBottlesOnlyFromTheRaisedRosetteAndOpensTheLabWhenAllAreIn)
{
    AcidLab lab;
    pel::GameObject& crew = lab.object("Super tech");
    auto& getter = crew.addComponent<bottleGetterAcid>();
    getter.rosette = &lab.frame->gameObject();
    getter.OAManager = &lab.manager->gameObject();
    getter.rosetteInstructions = &lab.label("Crew line");
    // With a limit of two, the first bottle tests the "more to go" line and the second the
    // finished line.
    getter.maxRosetteCollect = 2;
    getter.bottle_reference = &lab.object("Bottle prop");
    lab.begin();
    EXPECT_FALSE(getter.bottle_reference->activeSelf());

    // Not yet raised: ignored, and so is a bottle of another kind.
    pel::GameObject& early = niskin(lab, "Early");
    // An ignored bottle must survive, because the same object is handed over again below.
    getter.onTriggerEnter(early);
    EXPECT_EQ(getter.rosettesCollected, 0);
    EXPECT_FALSE(early.isDestroyed());

    lab.frame->isFilledandRaised = true;
    // The rosette is raised by now, so the missing tag is the sole reason for refusing the crate.
    pel::GameObject& other = lab.object("Crate");
    getter.onTriggerEnter(other);
    EXPECT_EQ(getter.rosettesCollected, 0);

    getter.onTriggerEnter(early);
    EXPECT_EQ(getter.rosettesCollected, 1);
    EXPECT_TRUE(early.isDestroyed());
    EXPECT_TRUE(lab.frame->collecting);
    EXPECT_TRUE(getter.bottle_reference->activeSelf());
    // The number is what remains: 2 required minus 1 taken.
    EXPECT_EQ(getter.rosetteInstructions->text, "Thank you, only 1 more!");
    // The step gives the manager a chance to open the lab button, so the closed button below shows
    // that one bottle of two is not enough.
    lab.step();
    EXPECT_FALSE(lab.manager->goToLabBut->interactable);

    // The last bottle sets samplesCollected and the thank-you line at once. The open button and
    // the transfer line that replaces it appear after the next step, so the order of checks and
    // steps matters here.
    getter.onTriggerEnter(niskin(lab, "Second"));
    EXPECT_EQ(getter.rosetteInstructions->text, "All set! I'll bottles these up for you and leave them in the lab!");
    EXPECT_TRUE(lab.manager->samplesCollected);
    lab.step();
    EXPECT_TRUE(lab.manager->goToLabBut->interactable);
    EXPECT_EQ(getter.rosetteInstructions->text,
              "All set! I'll transfer water to your sample bottles and leave them in the lab!");
    // The prop shown at the hand-over is put away again by itself within this time.
    lab.seconds(3.1);
    EXPECT_FALSE(getter.bottle_reference->activeSelf());

    // A surplus bottle is thanked for; the transfer line comes back at the next frame.
    getter.onTriggerEnter(niskin(lab, "Surplus"));
    // The count is not capped at the maximum: it reaches 3 of 2.
    EXPECT_EQ(getter.rosettesCollected, 3);
    EXPECT_EQ(getter.rosetteInstructions->text, "We have enough Niskin bottles, but thanks anyways!");
}

TEST(samplesCollectedOA, CountsToTheRequiredNumberAndBeyondOnceCollectingHasBegun)
{
    AcidLab lab;
    pel::GameObject& crew = lab.object("Counter");
    auto& counter = crew.addComponent<samplesCollectedOA>();
    counter.rosette = &lab.frame->gameObject();
    counter.OAManager = &lab.manager->gameObject();
    counter.rosetteInstructions = &lab.label("Count line");
    counter.maxRosetteCollect = 6;
    lab.begin();

    // Nothing has been taken and the rosette is not raised, so this bottle is not counted.
    counter.onTriggerEnter(niskin(lab, "Too early"));
    EXPECT_EQ(counter.rosettesCollected, 0);

    lab.frame->isFilledandRaised = true;
    counter.onTriggerEnter(niskin(lab, "Bottle 1"));
    EXPECT_EQ(counter.rosetteInstructions->text, "Samples Collected: 1/6");
    // Once taking has begun, the rosette's state no longer matters.
    lab.frame->isFilledandRaised = false;
    // Bottles 2 to 6 bring the count to the required 6, and the last of them switches the text and
    // sets the manager's flag.
    for (int i = 2; i <= 6; ++i) counter.onTriggerEnter(niskin(lab, "Bottle " + std::to_string(i)));
    EXPECT_EQ(counter.rosetteInstructions->text, "All samples collected, use the lab button to head to the lab!");
    EXPECT_TRUE(lab.manager->samplesCollected);
    counter.onTriggerEnter(niskin(lab, "Bottle 7"));
    // A seventh bottle brings back the plain count line, which then shows more than the maximum.
    EXPECT_EQ(counter.rosetteInstructions->text, "Samples Collected: 7/6");
}

TEST(OAMachine, ShowsADyedSamplesPhToTwoDecimalsAndMarksItProcessed)
{
    AcidLab lab;
    auto& meter = lab.object("pH meter").addComponent<OAMachine>();
    meter.acidText = &lab.label("Display");
    meter.acidText->text = "--";
    lab.begin();

    // This sample has a valid level but no dye, so the meter must leave both the display and the
    // processed flag alone.
    BottleController& undyed = lab.sample(0);
    undyed.acidLevel = 7.8;
    meter.onTriggerEnter(undyed.gameObject());
    EXPECT_EQ(meter.acidText->text, "--");
    EXPECT_FALSE(undyed.beenProcessed);

    BottleController& big = *lab.manager->bigBottle->getComponent<BottleController>();
    // The dye is set so that being the big bottle is the one reason left for the meter to ignore
    // it.
    big.hasDye = true;
    meter.onTriggerEnter(big.gameObject());
    EXPECT_EQ(meter.acidText->text, "--");

    struct Case {
        double ph;
        const char* shown;
    };
    // 7.8 needs a padded zero, and 9.790000000000001 carries the kind of rounding error a computed
    // level can have, which must not show.
    for (const Case& c : {Case{7.8, "7.80"}, Case{7.74, "7.74"}, Case{9.790000000000001, "9.79"}}) {
        // The same bottle serves all three cases, so a sample already processed can be measured
        // again and refreshes the display.
        BottleController& dyed = lab.sample(1);
        dyed.hasDye = true;
        dyed.acidLevel = c.ph;
        meter.onTriggerEnter(dyed.gameObject());
        EXPECT_EQ(meter.acidText->text, c.shown);
        EXPECT_TRUE(dyed.beenProcessed);
    }
}

}
}
