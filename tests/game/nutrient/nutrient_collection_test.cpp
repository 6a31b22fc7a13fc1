// The crew member who takes both cranes' bottles: counted apart, each set told to the manager, the
// lab button only when both are in (in either order), surplus bottles still counted.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/deck/frame_movement.h"
#include "game/deck/old_working_scorpmov.h"
#include "game/nutrient/nutrient_manager.h"
#include "game/nutrient/nutrient_sample_collection.h"
#include "support/frame_runner.h"

namespace game {
namespace {

struct Deck {
    pel::test::TestScene scene;
    FrameMovement* aframe = &scene->createObject("A-frame").addComponent<FrameMovement>();
    old_working_scorpmov* crane = &scene->createObject("Crane").addComponent<old_working_scorpmov>();
    NutrientManager* manager = &scene->createObject("Task").addComponent<NutrientManager>();
    pel::ui::Button* labButton = &scene->createObject("Lab button").addComponent<pel::ui::Button>();
    nutrientSampleCollection* crew = &scene->createObject("Super Tech").addComponent<nutrientSampleCollection>();

    Deck()
    {
        crew->aframerosette = &aframe->gameObject();
        crew->scorpionrosette = &crane->gameObject();
        crew->nutrientManager = &manager->gameObject();
        crew->aframeInstructions = &scene->createObject("A line").addComponent<pel::ui::Text>();
        crew->scorpionInstructions = &scene->createObject("S line").addComponent<pel::ui::Text>();
        crew->goToLabBut = labButton;
        crew->maxRosetteCollect = 6;
        // Only the crew member starts: the cranes here have no parts to move.
        aframe->setEnabled(false);
        crane->setEnabled(false);
        manager->setEnabled(false);
        scene->begin();
        pel::test::runFrame(*scene);
    }
    // A bottle with the tag walks into the crew member's volume.
    void handOver(const char* tag)
    {
        pel::GameObject& bottle = scene->createObject(tag);
        bottle.setTag(tag);
        crew->onTriggerEnter(bottle);
    }
    const std::string& aLine() const { return crew->aframeInstructions->text; }
    const std::string& sLine() const { return crew->scorpionInstructions->text; }
};

TEST(NutrientSampleCollection, BottlesCountOnlyFromARaisedRosetteAndTheSixthCompletesTheSet)
{
    Deck deck;
    deck.handOver("AframeBottle");
    deck.handOver("rosetteBottle");
    deck.handOver("filterSample");
    EXPECT_EQ(deck.crew->aframeCollected, 0);
    EXPECT_EQ(deck.crew->scorpionCollected, 0);

    deck.aframe->isFilledandRaised = true;
    deck.handOver("AframeBottle");
    EXPECT_EQ(deck.aLine(), "A-frame Samples Collected: 1/6");
    // Once collecting, the A-frame's bottles count even with its rosette lowered again.
    deck.aframe->isFilledandRaised = false;
    EXPECT_TRUE(deck.aframe->collecting);
    for (int i = 0; i < 5; ++i) deck.handOver("AframeBottle");
    EXPECT_EQ(deck.aLine(), "All A-Frame samples collected!");
    EXPECT_TRUE(deck.manager->aDone);
    deck.handOver("AframeBottle");
    EXPECT_EQ(deck.crew->aframeCollected, 7);
    EXPECT_EQ(deck.aLine(), "All A-Frame samples collected!");
    // The scorpion crane's bottles are its own count.
    EXPECT_EQ(deck.crew->scorpionCollected, 0);
    EXPECT_FALSE(deck.manager->scorpDone);
}

TEST(NutrientSampleCollection, TheLabButtonOpensOnlyWithBothSetsInWhicheverCameFirst)
{
    for (bool aframeFirst : {true, false}) {
        Deck deck;
        deck.aframe->isFilledandRaised = true;
        deck.crane->isFilledandRaised = true;
        const char* first = aframeFirst ? "AframeBottle" : "rosetteBottle";
        const char* second = aframeFirst ? "rosetteBottle" : "AframeBottle";
        for (int i = 0; i < 6; ++i) deck.handOver(first);
        for (int i = 0; i < 5; ++i) deck.handOver(second);
        pel::test::runFrame(*deck.scene);
        EXPECT_FALSE(deck.labButton->interactable) << first;
        if (!aframeFirst) {
            EXPECT_EQ(deck.sLine(), "All scorpion samples collected!");
        }
        deck.handOver(second);
        pel::test::runFrame(*deck.scene);
        EXPECT_TRUE(deck.labButton->interactable) << first;
        EXPECT_TRUE(deck.manager->aDone && deck.manager->scorpDone);
        EXPECT_EQ(deck.aLine(), "All set! I'll bottles these up for you and leave them in the lab.");
    }
}

}
}
