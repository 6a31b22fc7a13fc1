// The keyboard pickup: P lifts the crate straight ahead within range and holds it at the hold area,
// turning with the view in the same frame, held back by walls and the deck rather than through them;
// dropping near the drop point scores (the first crate snaps and darkens, later ones vanish, the last
// puts the platform's glow out); lifting a secured crate, with P or any other hand, takes its point
// back, and a crate that only stands near the drop point has no point to lose; a crate dropped
// elsewhere falls free of the player.
#include <gtest/gtest.h>

#include "crate_fixture.h"
#include "game/crates/crate_pickup.h"
#include "game/crates/dropzone.h"

namespace game {
namespace {

using test::CrateDeck;

// The view at eye height looking along +z, its hold area 2 m ahead, and the drop point with its
// snap point and glowing platform at z = 20.
struct Pickup {
    explicit Pickup(CrateDeck& deck) : deck(deck)
    {
        view = &deck.object("View", pel::Vec3(0, 1.6f, 0));
        hold = &deck.object("Hold area", pel::Vec3(0, 1.6f, 2), view);
        drop = &deck.object("Drop point", pel::Vec3(0, 0.5f, 20));
        snap = &deck.object("Snap point", pel::Vec3(0, 0.45f, 20));
        platform = &deck.object("Platform", pel::Vec3(0, 0.02f, 20));
        auto& glow = platform->addComponent<pel::MeshRenderer>();
        glow.setSharedMaterial(test::plainMaterial("glow"));
        glow.sharedMaterial()->enableKeyword("_EMISSION");
        pickup = &view->addComponent<CratePickup>();
        pickup->holdArea = hold;
        pickup->dropZone = drop;
        pickup->snapZone = snap;
        pickup->dropPlatform = platform;
    }

    // Puts the view at a place on the deck (it keeps looking along +z).
    void moveTo(float z) { view->transform().setPosition(pel::Vec3(0, 1.6f, z)); }
    pel::Material& platformMaterial() const { return platform->getComponent<pel::MeshRenderer>()->material(); }

    CrateDeck& deck;
    pel::GameObject* view = nullptr;
    pel::GameObject* hold = nullptr;
    pel::GameObject* drop = nullptr;
    pel::GameObject* snap = nullptr;
    pel::GameObject* platform = nullptr;
    CratePickup* pickup = nullptr;
};

TEST(CratePickup, PLiftsTheCrateAheadWithinRangeAndHoldsItAtTheHoldArea)
{
    CrateDeck deck;
    Pickup p(deck);
    pel::GameObject& crate = deck.crate("Crate", pel::Vec3(0, 0.4f, 4.5f));
    deck.begin();
    deck.frames(20);

    // Looking over it, nothing is in the way within five metres.
    p.view->transform().setEulerAngles(pel::Vec3(0, 0, 0));
    deck.pressP();
    EXPECT_FALSE(p.pickup->heldObj);

    // Looking down at it.
    p.view->transform().lookAt(crate.transform().position());
    deck.pressP();
    ASSERT_EQ(p.pickup->heldObj.get(), &crate);
    auto* body = crate.getComponent<pel::Rigidbody>();
    EXPECT_EQ(p.pickup->heldObjRB.get(), body);
    EXPECT_FALSE(body->useGravity);
    EXPECT_FLOAT_EQ(body->drag, 10);
    EXPECT_TRUE(body->constraints.freezeRotationX && body->constraints.freezeRotationY && body->constraints.freezeRotationZ);
    EXPECT_EQ(crate.transform().parent(), &p.hold->transform());
    EXPECT_EQ(deck.scores->score, 0);
    // Carried, not pushed: kinematic, and at the hold area by the end of the frame that lifted it.
    EXPECT_TRUE(body->isKinematic);
    EXPECT_LT(glm::distance(crate.transform().position(), p.hold->transform().position()), 1e-4f);
}

TEST(CratePickup, TheHeldCrateTurnsWithTheViewInTheFrameOfTheTurn)
{
    CrateDeck deck;
    Pickup p(deck);
    pel::GameObject& crate = deck.crate("Crate", pel::Vec3(0, 0.4f, 3));
    deck.begin();
    p.pickup->PickupObject(&crate);
    deck.frame();
    for (float yaw : {90.0f, 200.0f, -45.0f}) {
        // A turn made during the frame's updates, where the look makes it.
        p.view->transform().setEulerAngles(pel::Vec3(0, yaw, 0));
        deck.frame();
        EXPECT_LT(glm::distance(crate.transform().position(), p.hold->transform().position()), 1e-4f) << yaw;
    }
}

TEST(CratePickup, AWallOrTheDeckHoldsTheHeldCrateBackAndFarBackItIsLetGo)
{
    // The view at eye height looks along +z; the hold area is 2 m ahead. A wall whose near face is
    // at `face`, with the crate lifted from `from` on the near side, and a look down steep enough to
    // put the hold area under the deck.
    struct Case {
        const char* what;
        float face;
        float from;
        float pitch;
        bool stillHeld;
    };
    for (Case c : {Case{"wall just inside the hold", 2.3f, 0.8f, 0, true}, Case{"wall between", 0.5f, -1, 0, false},
                   Case{"looking down", 50, 0.8f, 80, true}}) {
        CrateDeck deck;
        Pickup p(deck);
        pel::GameObject& wall = deck.object("Wall", pel::Vec3(0, 1.5f, c.face + 0.05f));
        wall.addComponent<pel::BoxCollider>().size = pel::Vec3(8, 3, 0.1f);
        pel::GameObject& crate = deck.crate("Crate", pel::Vec3(0, 0.4f, c.from));
        deck.begin();
        p.view->transform().setEulerAngles(pel::Vec3(c.pitch, 0, 0));
        p.pickup->PickupObject(&crate);
        deck.frames(3);
        EXPECT_EQ(static_cast<bool>(p.pickup->heldObj), c.stillHeld) << c.what;
        deck.seconds(2);
        pel::Vec3 at = crate.transform().position();
        EXPECT_LE(at.z + 0.4f, c.face + 1e-3f) << c.what;
        EXPECT_GE(at.y, 0.4f - 0.02f) << c.what;
        if (c.stillHeld) {
            // Turned away from the wall it is at the hold area again.
            p.view->transform().setEulerAngles(pel::Vec3(0, 180, 0));
            deck.frame();
            EXPECT_LT(glm::distance(crate.transform().position(), p.hold->transform().position()), 1e-4f) << c.what;
        }
    }
}

TEST(CratePickup, PDoesNothingWithACrateOutOfRangeOrSomethingThatIsNoCrate)
{
    CrateDeck deck;
    Pickup p(deck);
    pel::GameObject& far = deck.crate("Far crate", pel::Vec3(0, 1.6f, 5.8f));
    pel::GameObject& box = deck.crate("Box", pel::Vec3(3, 1.6f, 2));
    box.getComponent<pel::Rigidbody>()->useGravity = false;
    far.getComponent<pel::Rigidbody>()->useGravity = false;
    pel::destroy(box.getComponent<GrabbableCrate>());
    deck.begin();

    deck.pressP();
    EXPECT_FALSE(p.pickup->heldObj);
    p.view->transform().lookAt(box.transform().position());
    deck.pressP();
    EXPECT_FALSE(p.pickup->heldObj);
    EXPECT_EQ(box.transform().parent(), nullptr);
}

TEST(CratePickup, ACrateDroppedAwayFromTheDropPointFallsFreeOfThePlayer)
{
    CrateDeck deck;
    Pickup p(deck);
    pel::GameObject& crate = deck.crate("Crate", pel::Vec3(0, 1.6f, 2));
    deck.begin();
    p.pickup->PickupObject(&crate);
    deck.seconds(0.5);
    p.pickup->DropObject();
    auto* body = crate.getComponent<pel::Rigidbody>();
    EXPECT_TRUE(body->useGravity);
    EXPECT_FLOAT_EQ(body->drag, 1);
    EXPECT_FALSE(body->constraints.freezeRotationX || body->constraints.freezeRotationY || body->constraints.freezeRotationZ);
    EXPECT_EQ(crate.transform().parent(), nullptr);
    EXPECT_FALSE(p.pickup->heldObj);

    p.moveTo(-6);
    deck.seconds(2);
    EXPECT_NEAR(crate.transform().position().z, 2, 0.2f);
    EXPECT_NEAR(crate.transform().position().y, 0.4f, 0.05f);
    EXPECT_EQ(deck.scores->score, 0);
}

TEST(CratePickup, CratesDroppedAtTheDropPointScoreTheFirstSnapsAndTheLastPutsTheGlowOut)
{
    CrateDeck deck;
    Pickup p(deck);
    std::vector<pel::GameObject*> crates;
    for (int i = 0; i < 6; ++i) crates.push_back(&deck.crate("Crate " + std::to_string(i), pel::Vec3(-6 + 2.0f * i, 0.4f, 12)));
    deck.begin();
    p.moveTo(18);

    for (int i = 0; i < 6; ++i) {
        p.pickup->PickupObject(crates[static_cast<std::size_t>(i)]);
        deck.seconds(1.5);
        ASSERT_LE(glm::distance(crates[static_cast<std::size_t>(i)]->transform().position(), p.drop->transform().position()), 2.5f);
        p.pickup->DropObject();
        EXPECT_EQ(deck.scores->score, i + 1);
        if (i == 0) {
            EXPECT_EQ(crates[0]->transform().parent(), &p.snap->transform());
            EXPECT_EQ(crates[0]->transform().localPosition(), pel::Vec3(0));
            EXPECT_EQ(crates[0]->getComponent<pel::MeshRenderer>()->material().color(), (pel::Color{0.1f, 0.1f, 0.1f, 1}));
            EXPECT_TRUE(crates[0]->activeSelf());
        } else {
            EXPECT_FALSE(crates[static_cast<std::size_t>(i)]->activeSelf());
        }
        EXPECT_EQ(p.platformMaterial().isKeywordEnabled("_EMISSION"), i < 5) << i;
        deck.frames(5);
    }
    EXPECT_EQ(deck.scoreLabel->text, "6/6 Crates Secured");
}

TEST(CratePickup, LiftingTheSnappedCrateTakesItsPointAndDroppingItGivesItBack)
{
    CrateDeck deck;
    Pickup p(deck);
    pel::GameObject& crate = deck.crate("Crate", pel::Vec3(0, 0.4f, 12));
    deck.begin();
    p.moveTo(18);
    p.pickup->PickupObject(&crate);
    deck.seconds(1.5);
    p.pickup->DropObject();
    ASSERT_EQ(deck.scores->score, 1);
    deck.seconds(1);

    // With P, looking at it where it settled on the snap point.
    p.view->transform().lookAt(crate.transform().position());
    deck.pressP();
    ASSERT_EQ(p.pickup->heldObj.get(), &crate);
    EXPECT_EQ(deck.scores->score, 0);
    EXPECT_EQ(deck.scoreLabel->text, "0/6 Crates Secured");
    deck.pressP();
    EXPECT_EQ(deck.scores->score, 1);
    EXPECT_EQ(crate.transform().parent(), &p.snap->transform());
}

TEST(CratePickup, TheSnappedCrateLiftedByAnotherHandLosesItsPointSoItCannotScoreTwice)
{
    CrateDeck deck;
    Pickup p(deck);
    pel::GameObject& zoneArea = deck.object("Drop zone", pel::Vec3(0, 1, 4));
    auto& volume = zoneArea.addComponent<pel::BoxCollider>();
    volume.isTrigger = true;
    volume.size = pel::Vec3(2, 2, 2);
    zoneArea.addComponent<dropzone>().strappedCrate = &deck.object("Strapped crate", pel::Vec3(0, 0.4f, 4), &zoneArea);
    pel::GameObject& crate = deck.crate("Crate", pel::Vec3(0, 0.4f, 12));
    pel::GameObject& loose = deck.crate("Loose crate", pel::Vec3(1.5f, 0.4f, 20));
    pel::GameObject& hand = deck.object("Hand", pel::Vec3(0, 1.6f, 19));
    deck.begin();
    p.moveTo(18);
    p.pickup->PickupObject(&crate);
    deck.seconds(1.5);
    p.pickup->DropObject();
    ASSERT_EQ(deck.scores->score, 1);
    deck.frames(5);

    // A crate standing near the drop point that was never secured: lifting it takes nothing.
    p.pickup->PickupObject(&loose);
    EXPECT_EQ(deck.scores->score, 1);
    p.pickup->DropObject();
    ASSERT_EQ(deck.scores->score, 2);

    // The snapped crate taken the way the desktop interaction carries things: kinematic, a child
    // of the view. Its point goes at once, and carrying it into a lashing zone scores it once.
    crate.getComponent<pel::Rigidbody>()->isKinematic = true;
    crate.transform().setParent(&hand.transform(), true);
    deck.frame();
    EXPECT_EQ(deck.scores->score, 1);
    EXPECT_EQ(deck.scoreLabel->text, "1/6 Crates Secured");
    hand.transform().setPosition(pel::Vec3(0, 1.2f, 4));
    crate.transform().setLocalPosition(pel::Vec3(0));
    deck.seconds(0.5);
    EXPECT_TRUE(zoneArea.getComponent<dropzone>()->hasBeenPlaced);
    EXPECT_EQ(deck.scores->score, 2);
}

}
}
