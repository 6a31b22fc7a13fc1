// The lobby controller: task buttons gated by the stored level, the start panel, the stored region
// and sea state shown and dressed at scene start, the region toggles re-dressing at once, and the
// refusal of region indexes outside 0..3.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "lobby_fixture.h"

namespace game::test {
namespace {

using Flags = std::vector<bool>;

// Starts a fresh lobby for each case with chosen values in its store, then checks what the
// controller shows, dresses and writes back. Stored values and event bindings must be in place
// before start, because scene start reads the store; later changes go through the controller's
// calls or the toggles, which act at once without a frame. The store is the shared state: it
// carries level, region, sea state and task stages, and the tests read it again to see what was
// kept or replaced.
TEST(DemoSceneUI, GatesTaskButtonsByTheStoredLevelAndStoresFourAfter)
{
    struct Case {
        // Level n opens buttons 0 to n, so 2 opens three of the five. With nothing stored the
        // level reads as 0, which opens the first button and shows the start panel.
        int storedLevel;  // -1: nothing stored
        Flags interactable;
        bool startPanel;
    };
    const Case cases[] = {
        {-1, {true, false, false, false, false}, true},
        {2, {true, true, true, false, false}, false},
        {3, {true, true, true, true, false}, false},
        {4, {true, true, true, true, true}, false},
    };
    for (const Case& c : cases) {
        Lobby lobby;
        if (c.storedLevel >= 0) lobby.store->setInt("Current Level", c.storedLevel);
        // Both stages are set to something other than their first value, so the check after start
        // proves they were reset.
        lobby.store->setString("OAStage", "Lab");
        lobby.store->setString("nutrient", "Lab");
        // The capture has to exist before start, which is when these lines are logged.
        pel::Log::Capture log;
        lobby.start();
        EXPECT_EQ(lobby.interactable(), c.interactable) << "stored level " << c.storedLevel;
        EXPECT_EQ(lobby.startPanel->activeSelf(), c.startPanel) << "stored level " << c.storedLevel;
        // The level becomes 4 whatever was stored, yet the buttons still follow the old value, so
        // they are gated before the new level is written.
        EXPECT_EQ(lobby.store->getInt("Current Level"), 4);
        EXPECT_EQ(lobby.store->getString("OAStage"), "AFrame");
        EXPECT_EQ(lobby.store->getString("nutrient"), "Frames");
        EXPECT_FALSE(lobby.tourPanel->activeSelf());
        EXPECT_TRUE(log.contains("current level:" + std::to_string(std::max(c.storedLevel, 0))));
        // One line for each of the five task buttons.
        EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "in the for loop"), 5);
    }
}

TEST(DemoSceneUI, ShowsAndDressesTheStoredRegionAndSeaState)
{
    Lobby lobby;
    // Region and sea state differ, so a mix-up between the two keys would show.
    lobby.store->setInt("Location", 3);
    lobby.store->setInt("SeaSick", 2);
    lobby.start();
    EXPECT_EQ(Lobby::onIndex(lobby.regionToggles), 3);
    EXPECT_EQ(Lobby::onIndex(lobby.seaStateToggles), 2);
    EXPECT_EQ(lobby.ui->currentRegion, 3);
    EXPECT_EQ(lobby.ui->seaSickIndex, 2);
    EXPECT_EQ(lobby.oceanMaterial->color(), regionColor(3));
    EXPECT_EQ(lobby.oceanMaterial->getColor("_SSSColor"), regionSecondColor(3));
    pel::Vec3 wanted = forwardOf(lobby.ui->regionData[3]->SunRotation);
    // The length of the difference compares the light's direction as a whole, with one tolerance
    // for all three axes.
    EXPECT_NEAR(glm::length(lobby.sunForward() - wanted), 0, 1e-5f);
    // Showing the stored choice made no new one.
    EXPECT_EQ(lobby.store->getInt("Location"), 3);
    EXPECT_EQ(lobby.store->getInt("SeaSick"), 2);
}

TEST(DemoSceneUI, RegionToggleBoundToSetLocationThenChangeOceanRedressesAtOnce)
{
    Lobby lobby;
    for (int i = 0; i < 4; ++i) {
        pel::Event& changed = lobby.regionToggles[static_cast<std::size_t>(i)]->onValueChanged;
        const pel::TypeInfo* info = pel::TypeRegistry::find("DemoSceneUI");
        // The order of the two bindings matters: setLocation stores the region passed as i, and
        // changeOcean, which takes no argument, then dresses the region already chosen.
        changed.bindings.push_back({&lobby.ui->gameObject(), "DemoSceneUI", info->operation("setLocation"), false, i});
        changed.bindings.push_back({&lobby.ui->gameObject(), "DemoSceneUI", info->operation("changeOcean"), false, {}});
    }
    lobby.start();
    EXPECT_EQ(lobby.oceanMaterial->color(), regionColor(0));
    // Switching the toggle on runs the bindings inside this call; no frame is stepped before the
    // checks.
    lobby.regionToggles[3]->setIsOn(true);
    EXPECT_EQ(lobby.store->getInt("Location"), 3);
    EXPECT_EQ(lobby.ui->currentRegion, 3);
    EXPECT_EQ(lobby.oceanMaterial->color(), regionColor(3));
    EXPECT_EQ(lobby.oceanMaterial->getColor("_SSSColor"), regionSecondColor(3));
    EXPECT_NEAR(glm::length(lobby.sunForward() - forwardOf(lobby.ui->regionData[3]->SunRotation)), 0, 1e-5f);
}

TEST(DemoSceneUI, SetLocationRefusesRegionsOutsideZeroToThree)
{
    Lobby lobby;
    lobby.start();
    // A valid region other than 0 goes in first, so a refused index that was stored or reset to 0
    // would be noticed.
    lobby.ui->setLocation(2);
    // -1 and 4 lie just outside the two ends of the range, 17 far beyond it.
    for (int bad : {-1, 4, 17}) {
        pel::Log::Capture log;
        lobby.ui->setLocation(bad);
        EXPECT_EQ(lobby.store->getInt("Location"), 2) << bad;
        EXPECT_TRUE(log.containsPart("setLocation(" + std::to_string(bad) + ")")) << bad;
    }
}

TEST(DemoSceneUI, StoredIndexesOutsideZeroToThreeReadAsZeroLoggedOnceAndKept)
{
    Lobby lobby;
    lobby.store->setInt("Location", 9);
    lobby.store->setInt("SeaSick", -4);
    pel::Log::Capture log;
    lobby.start();
    // start, changeOcean and setToggles each give the bad values a chance to be reported again;
    // the counts below must still be 1.
    lobby.ui->changeOcean();
    lobby.ui->setToggles();
    // The index used is 0 while the store keeps 9 and -4, so the correction is made on reading and
    // is not written back.
    EXPECT_EQ(lobby.ui->currentRegion, 0);
    EXPECT_EQ(Lobby::onIndex(lobby.regionToggles), 0);
    EXPECT_EQ(Lobby::onIndex(lobby.seaStateToggles), 0);
    EXPECT_EQ(lobby.oceanMaterial->color(), regionColor(0));
    auto mentions = [&](const std::string& part) {
        // Counts lines that contain the part, since the full wording of the message is not fixed
        // here.
        return std::count_if(log.lines().begin(), log.lines().end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_EQ(mentions("\"Location\" holds 9"), 1);
    EXPECT_EQ(mentions("\"SeaSick\" holds -4"), 1);
    // This room has no waves generator, so nothing stored a sea state over the bad one either.
    EXPECT_EQ(lobby.store->getInt("Location"), 9);
    EXPECT_EQ(lobby.store->getInt("SeaSick"), -4);
}

TEST(DemoSceneUI, EducationPanelOneStaysOpenAndOthersOpenAlone)
{
    Lobby lobby;
    lobby.start();
    lobby.ui->toggleEducationPanel(2);
    EXPECT_EQ(lobby.shownPanels(), (Flags{false, true, true, false}));
    // Opening 3 hides 2, while panel 1 stays; toggling 3 a second time closes it and leaves panel
    // 1 alone.
    lobby.ui->toggleEducationPanel(3);
    EXPECT_EQ(lobby.shownPanels(), (Flags{false, true, false, true}));
    lobby.ui->toggleEducationPanel(3);
    EXPECT_EQ(lobby.shownPanels(), (Flags{false, true, false, false}));
    lobby.ui->toggleEducationPanel(2);
    lobby.ui->toggleEducationPanel(2);
    EXPECT_EQ(lobby.shownPanels(), (Flags{false, true, false, false}));
    // Two toggles would close and reopen an ordinary panel or the reverse; panel 1 is open after
    // both.
    lobby.ui->toggleEducationPanel(1);
    lobby.ui->toggleEducationPanel(1);
    EXPECT_EQ(lobby.shownPanels(), (Flags{false, true, false, false}));
    // Past the list: the step ends before anything is hidden.
    EXPECT_THROW(lobby.ui->toggleEducationPanel(4), pel::IndexOutOfRange);
    EXPECT_EQ(lobby.shownPanels(), (Flags{false, true, false, false}));
}

TEST(DemoSceneUI, TourPanelSwapsWithItsOpenButtonAndLoadersNameTheTaskScenes)
{
    Lobby lobby;
    lobby.start();
    lobby.ui->openLobby();
    EXPECT_TRUE(lobby.tourPanel->activeSelf());
    EXPECT_FALSE(lobby.openButton->activeSelf());
    lobby.ui->closeLobby();
    EXPECT_FALSE(lobby.tourPanel->activeSelf());
    EXPECT_TRUE(lobby.openButton->activeSelf());

    struct Case {
        void (DemoSceneUI::*open)();
        const char* scene;
    };
    const Case cases[] = {{&DemoSceneUI::openSecureGame, "secureCrate"},
                          {&DemoSceneUI::openOceanAcid, "OceanAcidification"},
                          {&DemoSceneUI::openBiopump, "Biopump"},
                          {&DemoSceneUI::openNutrient, "Nutrient"}};
    for (const Case& c : cases) {
        // The pending request is static and outlives a lobby, so it is cleared before each opener
        // to make sure the request taken is its own.
        pel::SceneManager::reset();
        (lobby.ui->*c.open)();
        auto request = pel::SceneManager::takeRequest();
        // An assert, because reading the request below is valid only when there is one.
        ASSERT_TRUE(request.has_value()) << c.scene;
        EXPECT_EQ(request->sceneName, c.scene);
        EXPECT_FALSE(request->background);
    }
    // Leaves no request behind for tests that run after this one.
    pel::SceneManager::reset();
}

}
}
