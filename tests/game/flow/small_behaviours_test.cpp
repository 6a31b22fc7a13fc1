// The small lobby behaviours: the second way into the Ocean acidification task, the sea-state toggle
// initialiser, edupanels and the close button.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "game/flow/close.h"
#include "game/flow/edupanels.h"
#include "game/flow/minigame_select.h"
#include "game/flow/sea_state_toggle_update.h"
#include "lobby_fixture.h"

namespace game::test {
namespace {

// Exercises four small components in scenes built by hand, either by calling their handlers
// directly or by letting scene start run them. The effect is then read from the store, the pending
// scene request, the captured log or the objects' active flags.
TEST(MinigameSelect, StoresTheCraneStageThenLoadsTheTaskInTheBackground)
{
    FreshStore store;
    pel::test::TestScene scene;
    auto& select = scene->createObject("Select").addComponent<MinigameSelect>();
    // The pending request is held by SceneManager and not by the scene, so it is cleared before
    // the call and again at the end, to keep tests from seeing each other's requests.
    pel::SceneManager::reset();
    select.switchToOceanAcidification();
    EXPECT_EQ(store->getString("OAStage"), "Crane");
    // Takes the request out for inspection; the test never loads the task scene.
    auto request = pel::SceneManager::takeRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->sceneName, "OceanAcidification");
    EXPECT_TRUE(request->background);
    pel::SceneManager::reset();
}

TEST(SeaStateToggleUpdate, SwitchesOnTheStoredSeaStateAtSceneStartAndLogsIt)
{
    struct Case {
        int stored;  // -1: nothing stored
        int on;
        const char* line;
    };
    // The logged number is the index used, not the one stored: a stored 7 is out of range and
    // gives "toggles0".
    const Case cases[] = {{-1, 0, "setstate toggles0"}, {2, 2, "setstate toggles2"}, {7, 0, "setstate toggles0"}};
    for (const Case& c : cases) {
        FreshStore store;
        if (c.stored >= 0) store->setInt("SeaSick", c.stored);
        pel::test::TestScene scene;
        pel::GameObject& group = scene->createObject("Sea states");
        auto& toggleGroup = group.addComponent<pel::ui::ToggleGroup>();
        auto& update = scene->createObject("Update").addComponent<SeaStateToggleUpdate>();
        std::vector<pel::ui::Toggle*> toggles;
        for (int i = 0; i < 4; ++i) {
            auto& t = scene->createObject("Sea state " + std::to_string(i), &group).addComponent<pel::ui::Toggle>();
            t.group = &toggleGroup;
            // Toggle 0 starts on, so for a stored 2 it also has to go off; if both stayed on,
            // onIndex() would return -2.
            t.isOn = i == 0;
            toggles.push_back(&t);
            update.seaStateToggles.push_back(&t);
        }
        // The capture opens before begin(), because the line is written while the scene starts.
        pel::Log::Capture log;
        scene->begin();
        pel::test::runFrame(*scene);
        EXPECT_EQ(Lobby::onIndex(toggles), c.on) << c.stored;
        EXPECT_TRUE(log.contains(c.line)) << c.stored;
    }
}

TEST(Edupanels, SwitchesItsOwnPanelsAndCloseHidesItsPanel)
{
    pel::test::TestScene scene;
    auto& panels = scene->createObject("Panels").addComponent<edupanels>();
    std::vector<pel::GameObject*> objects;
    for (int i = 0; i < 3; ++i) {
        pel::GameObject& p = scene->createObject("Panel " + std::to_string(i));
        // All three start hidden, so a panel found active later was switched on by one of the
        // calls below.
        p.setActive(false);
        objects.push_back(&p);
        panels.educationPanels.push_back(&p);
    }
    scene->begin();
    panels.toggleEducationPanel(0);
    EXPECT_TRUE(objects[0]->activeSelf());
    EXPECT_TRUE(objects[1]->activeSelf());
    // toggleObject() flips the flag it finds: the first call shows panel 2, the second hides it
    // again.
    panels.toggleObject(objects[2]);
    EXPECT_TRUE(objects[2]->activeSelf());
    panels.toggleObject(objects[2]);
    EXPECT_FALSE(objects[2]->activeSelf());

    auto& close = scene->createObject("Close").addComponent<Close>();
    // Panel 1 is still shown from the toggleEducationPanel() call above, so hiding it is a visible
    // change.
    close.infoPanel = objects[1];
    close.CloseonClick();
    EXPECT_FALSE(objects[1]->activeSelf());
}

}
}
