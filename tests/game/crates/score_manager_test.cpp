// The score keeper: its lines, the crates' appearance, the result with its store, the one shared
// instance, and the crate task's environment routine (which does nothing at all without ocean tiles).
#include <gtest/gtest.h>

#include "crate_fixture.h"
#include "engine/core/log.h"
#include "engine/ui/toggle.h"
#include "game/flow/region_data.h"

namespace game {
namespace {

using test::CrateDeck;

// Each test builds a fresh CrateDeck, wires what it needs into the score manager's public fields
// and then calls begin(). The label, the store, the sun and the toggles are read back as the
// results. Anything the start is meant to see, such as stored keys, toggles or ocean tiles, has to
// be in place before begin(). Environment supplies the inputs of the environment routine, and its
// tests differ in whether a tile is added. The two sentences here are compared whole with what
// getResult() returns.
const char* const tooFew = "Oops! You weren't able to secure all the crates in time. Try again";
const char* const allSecured =
    "Good job! Everything is now secure. Head back to the computer room to start the science tasks!";

TEST(ScoreManager, StartsAtZeroCollectedAndThenCountsSecuredOutOfAFixedSix)
{
    CrateDeck deck;
    // A target of three separates the rule from the text: after three points the label says "3/6"
    // while allCollected() is already true.
    deck.scores->cratesRequired = 3;
    deck.begin();
    EXPECT_EQ(deck.scoreLabel->text, "0 Crates Collected");

    deck.scores->AddPoints();
    deck.scores->AddPoints();
    EXPECT_EQ(deck.scoreLabel->text, "2/6 Crates Secured");
    EXPECT_FALSE(deck.scores->allCollected());
    deck.scores->AddPoints();
    EXPECT_EQ(deck.scoreLabel->text, "3/6 Crates Secured");
    EXPECT_TRUE(deck.scores->allCollected());

    // Four steps down from 3 end at -1. Neither the score nor its line stops at zero.
    for (int i = 0; i < 4; ++i) deck.scores->ReducePoints();
    EXPECT_EQ(deck.scores->GetScore(), -1);
    EXPECT_EQ(deck.scoreLabel->text, "-1/6 Crates Secured");
}

TEST(ScoreManager, SpawnShowsTheCratesAndSwapsWhichButtonIsOpen)
{
    CrateDeck deck;
    pel::GameObject& a = deck.crate("Crate 1", pel::Vec3(0, 0.4f, 0));
    pel::GameObject& b = deck.crate("Crate 2", pel::Vec3(2, 0.4f, 0));
    // The crates start hidden, so finding them active afterwards can only be the work of begin()
    // or spawn().
    a.setActive(false);
    b.setActive(false);
    auto& start = deck.object("Start", pel::Vec3(0)).addComponent<pel::ui::Button>();
    auto& restart = deck.object("Restart", pel::Vec3(0)).addComponent<pel::ui::Button>();
    restart.interactable = false;
    deck.scores->crates = {&a, &b};
    deck.scores->startButton = &start;
    deck.scores->restartButton = &restart;
    deck.begin();

    deck.scores->spawn();
    EXPECT_TRUE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf());
    EXPECT_FALSE(start.interactable);
    EXPECT_TRUE(restart.interactable);
}

TEST(ScoreManager, TheResultStoresLevelTwoOnlyWithEveryCrateInEvenOverAHigherLevel)
{
    CrateDeck deck;
    deck.begin();
    // The required number stays at the deck's own value here; five points fall short and the sixth
    // is enough.
    for (int i = 0; i < 5; ++i) deck.scores->AddPoints();
    EXPECT_EQ(deck.scores->getResult(), tooFew);
    // A failed result leaves the key absent; it doesn't write a lower level or a zero.
    EXPECT_FALSE(deck.store().hasKey(keys::CurrentLevel));

    // A stored 4 is higher than the 2 that success writes, so reading 2 afterwards shows a plain
    // overwrite, not a maximum of both.
    deck.store().setInt(keys::CurrentLevel, 4);
    deck.scores->AddPoints();
    EXPECT_EQ(deck.scores->getResult(), allSecured);
    EXPECT_EQ(deck.store().getInt(keys::CurrentLevel), 2);
}

TEST(ScoreManager, TheManagerCreatedLastIsTheSharedOne)
{
    CrateDeck deck;
    deck.begin();
    EXPECT_EQ(ScoreManager::instance.get(), deck.scores);

    // The scene loaded again: its new manager takes over.
    auto& again = deck.object("Task again", pel::Vec3(0));
    auto& label = deck.object("Score again", pel::Vec3(0), &again).addComponent<pel::ui::Text>();
    auto& second = again.addComponent<ScoreManager>();
    second.scoreText = &label;
    // The takeover is checked after one frame, so the test doesn't depend on the new manager
    // claiming the shared instance the moment it is added.
    deck.frame();
    EXPECT_EQ(ScoreManager::instance.get(), &second);
}

// The routine's inputs: a sun, four sea-state toggles, region records with distinct sun angles.
struct Environment {
    // Run this before deck.begin(). The lists are filled in parallel, so index i means the same
    // region or sea state in each. The toggle listeners capture this object's address, so it must
    // not be copied or moved and has to live as long as toggles can still change.
    explicit Environment(CrateDeck& deck)
    {
        sun = &deck.object("Sun", pel::Vec3(0));
        deck.scores->dirLight = sun;
        for (int i = 0; i < 4; ++i) {
            auto region = std::make_shared<RegionData>();
            // The first angle encodes the index: region 2 gets 10 x (2 + 1) = 30, so a wrong pick
            // shows up as a different sun direction.
            region->SunRotation = pel::Vec3(10.0f * static_cast<float>(i + 1), 30, 0);
            deck.scores->regionData.push_back(pel::Asset<RegionData>(region, "region " + std::to_string(i)));
            deck.scores->oceanColors.push_back(pel::Color{0.1f * static_cast<float>(i), 0.2f, 0.3f, 1});
            deck.scores->secondColor.push_back(pel::Color{0.5f, 0.1f * static_cast<float>(i), 0.3f, 1});
            auto& toggle = deck.object("Sea state " + std::to_string(i), pel::Vec3(0)).addComponent<pel::ui::Toggle>();
            // The starting state is set before the listener is attached, which keeps this setup
            // out of the recorded changes.
            toggle.isOn = i == 0;
            toggle.onValueChanged.addListener([this, i](const pel::Arg& value) {
                changes.push_back(std::to_string(i) + (std::get<bool>(value) ? " on" : " off"));
            });
            toggles.push_back(&toggle);
            deck.scores->seaStateToggles.push_back(&toggle);
        }
    }
    // Kept apart from the constructor because the presence of a tile decides whether the routine
    // does its work. The material is fetched after it has been assigned, and the tests read the
    // colours through that pointer later.
    pel::GameObject& addTile(CrateDeck& deck)
    {
        pel::GameObject& tile = deck.object("Ocean", pel::Vec3(0));
        auto& renderer = tile.addComponent<pel::MeshRenderer>();
        renderer.setSharedMaterial(test::plainMaterial("ocean"));
        material = &renderer.material(0);
        deck.scores->oceanTiles.push_back(&tile);
        return tile;
    }
    std::vector<bool> onStates() const
    {
        std::vector<bool> out;
        for (auto* t : toggles) out.push_back(t->isOn);
        return out;
    }

    pel::GameObject* sun = nullptr;
    std::vector<pel::ui::Toggle*> toggles;
    std::vector<std::string> changes;
    pel::Material* material = nullptr;
};

TEST(ScoreManager, WithoutOceanTilesTheRoutineLeavesTheSunAndTogglesAlone)
{
    CrateDeck deck;
    Environment env(deck);
    deck.store().setInt(keys::Location, 2);
    deck.store().setInt(keys::SeaSick, 1);
    deck.begin();

    // The region is read from the store even without tiles, but the sea state stays 0 although 1
    // is stored.
    EXPECT_EQ(deck.scores->currentRegion, 2);
    EXPECT_EQ(deck.scores->seaSickIndex, 0);
    EXPECT_EQ(env.sun->transform().rotation(), pel::Quat(1, 0, 0, 0));
    EXPECT_EQ(env.onStates(), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(env.changes.empty());
    EXPECT_EQ(deck.scoreLabel->text, "0 Crates Collected");
}

TEST(ScoreManager, WithOceanTilesTheRoutineColoursTurnsTheSunAndRefreshesTheToggles)
{
    CrateDeck deck;
    Environment env(deck);
    env.addTile(deck);
    deck.store().setInt(keys::Location, 2);
    deck.store().setInt(keys::SeaSick, 1);
    deck.begin();

    EXPECT_EQ(deck.scores->seaSickIndex, 1);
    // Both colours follow the region, not the sea state: index 2 gives 0.1 x 2 = 0.2 in the
    // varying channel, where index 1 would give 0.1.
    EXPECT_EQ(env.material->color(), (pel::Color{0.2f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(env.material->getColor("_SSSColor"), (pel::Color{0.5f, 0.2f, 0.3f, 1}));
    // Directions are compared instead of quaternions, since a quaternion and its negative describe
    // the same turn.
    pel::Vec3 sunForward = env.sun->transform().forward();
    pel::Vec3 expected = pel::eulerToQuat(pel::Vec3(30, 30, 0)) * pel::Vec3(0, 0, 1);
    EXPECT_NEAR(glm::distance(sunForward, expected), 0, 1e-5f);
    EXPECT_EQ(env.onStates(), (std::vector<bool>{false, true, false, false}));
    // Toggle 1 goes on, then off and on again, so its bindings run last with the stored state.
    EXPECT_EQ(env.changes, (std::vector<std::string>{"0 off", "1 on", "1 off", "1 on"}));
    EXPECT_EQ(deck.scoreLabel->text, "0 Crates Collected");
}

TEST(ScoreManager, SetSeastateTogglesSwitchesTheStoredOneOnAndSaysSo)
{
    CrateDeck deck;
    Environment env(deck);
    deck.begin();
    // Stored only after begin(), so the 2 has to come from a read made later than the start.
    deck.store().setInt(keys::SeaSick, 2);
    pel::Log::Capture log;
    deck.scores->setSeastateToggles();
    // Toggle 0 stays on: this call switches the stored toggle on and leaves the others as they
    // were.
    EXPECT_EQ(env.onStates(), (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(log.contains("setstate toggles2"));
}

}
}
