// Drop zones: the first crate in scores, vanishes and is replaced by the strapped one; a second crate
// and anything not tagged "Interactable" are left alone.
#include <gtest/gtest.h>

#include "crate_fixture.h"
#include "game/crates/dropzone.h"

namespace game {
namespace {

using test::CrateDeck;

struct Zone {
    explicit Zone(CrateDeck& deck)
    {
        pel::GameObject& area = deck.object("Drop zone", pel::Vec3(0, 1, 0));
        auto& volume = area.addComponent<pel::BoxCollider>();
        volume.isTrigger = true;
        volume.size = pel::Vec3(2, 2, 2);
        strapped = &deck.object("Strapped crate", pel::Vec3(0, 0.4f, 0), &area);
        zone = &area.addComponent<dropzone>();
        zone->strappedCrate = strapped;
    }
    dropzone* zone = nullptr;
    pel::GameObject* strapped = nullptr;
};

TEST(Dropzone, TheFirstCrateInScoresAndIsSwappedForTheStrappedOne)
{
    CrateDeck deck;
    Zone zone(deck);
    pel::GameObject& first = deck.crate("Crate 1", pel::Vec3(0, 4, 0));
    pel::GameObject& second = deck.crate("Crate 2", pel::Vec3(0, 7, 0));
    pel::Ref<pel::GameObject> firstRef = &first, secondRef = &second;
    deck.begin();
    EXPECT_FALSE(zone.strapped->activeSelf());

    deck.seconds(3);
    EXPECT_FALSE(firstRef);
    EXPECT_TRUE(zone.zone->hasBeenPlaced);
    EXPECT_TRUE(zone.strapped->activeSelf());
    // The second one fell in too, but the zone had its crate: it stays, unscored.
    ASSERT_TRUE(secondRef);
    EXPECT_LT(secondRef->transform().position().y, 2);
    EXPECT_EQ(deck.scores->score, 1);
    EXPECT_EQ(deck.scoreLabel->text, "1/6 Crates Secured");
}

TEST(Dropzone, AnObjectWithoutTheInteractableTagIsIgnored)
{
    CrateDeck deck;
    Zone zone(deck);
    pel::GameObject& barrel = deck.crate("Barrel", pel::Vec3(0, 4, 0));
    barrel.setTag("Untagged");
    pel::Ref<pel::GameObject> barrelRef = &barrel;
    deck.begin();
    deck.seconds(3);
    EXPECT_TRUE(barrelRef);
    EXPECT_FALSE(zone.zone->hasBeenPlaced);
    EXPECT_FALSE(zone.strapped->activeSelf());
    EXPECT_EQ(deck.scores->score, 0);
}

}
}
