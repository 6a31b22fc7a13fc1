// The tour: presses visit the stops with their texts, move both rigs, turn the view to the stop's
// facing and put the panel ahead of it; the press after the last ends at stop 0 (storing level 1
// only for a new player, always unlocking the crate button), the VR step, Reset, and a tour with
// no stops.
#include <gtest/gtest.h>

#include "engine/input/cursor.h"
#include "engine/physics/character_controller.h"
#include "game/flow/teleport.h"
#include "lobby_fixture.h"

namespace game::test {
namespace {

// Drives Teleport over a generated tour and checks where the rigs, the view, the panel and the
// texts end up after each press. The Tour constructor lays out stopCount stops with a hidden text
// each, begins the scene and runs a frame, so a test can start with its first press.
// Teleport::currentIndex is static and outlives the scene, so it is zeroed before the scene begins
// and again on destruction. TeleportOnClick() and TeleportOnClickVR() advance that same index,
// which lets a test mix the two.
struct Tour {
    FreshStore store;
    pel::test::TestScene scene;
    Teleport* tour = nullptr;
    std::vector<pel::GameObject*> stops;
    std::vector<pel::GameObject*> texts;
    pel::GameObject* vrRig = nullptr;
    pel::GameObject* desktop = nullptr;
    pel::GameObject* camera = nullptr;
    pel::GameObject* panel = nullptr;
    pel::ui::Button* crateButton = nullptr;

    explicit Tour(int stopCount)
    {
        // The cursor's handler is shared state too; this clears one that an earlier test may have
        // left.
        pel::Cursor::setLockHandler(nullptr);
        tour = &scene->createObject("Tour").addComponent<Teleport>();
        vrRig = &scene->createObject("XR Origin");
        tour->player = vrRig;
        tour->characterController = &vrRig->addComponent<pel::CharacterController>();
        desktop = &scene->createObject("Desktop player");
        tour->webPlayer = &desktop->addComponent<pel::CharacterController>();
        // The camera is a child of the desktop player, so its world direction depends on both
        // transforms.
        camera = &scene->createObject("Camera", desktop);
        tour->cameraTransform = &camera->transform();
        panel = &scene->createObject("Tour panel");
        tour->teleportPanel = panel;
        crateButton = &scene->createObject("Crate").addComponent<pel::ui::Button>();
        // Starts locked, so that a test can see whether the end of the tour unlocks it.
        crateButton->interactable = false;
        tour->secureCrate = crateButton;
        for (int i = 0; i < stopCount; ++i) {
            pel::GameObject& s = scene->createObject("Stop " + std::to_string(i));
            // Stop 2, for example, lies at (4, 0, 1) with a heading of 60 degrees. With z at 1 for
            // each stop, a rig left at the origin cannot pass for one moved to stop 0.
            s.transform().setPosition({2.0f * static_cast<float>(i), 0, 1});
            s.transform().setEulerAngles({0, 30.0f * static_cast<float>(i), 0});
            stops.push_back(&s);
            tour->targetTransforms.push_back(&s.transform());
            pel::GameObject& t = scene->createObject("Text " + std::to_string(i));
            t.setActive(false);
            texts.push_back(&t);
            tour->texts.push_back(&t);
        }
        Teleport::currentIndex = 0;
        scene->begin();
        pel::test::runFrame(*scene);
    }
    ~Tour() { Teleport::currentIndex = 0; }

    // Gives the index of the only text shown, -1 for none and -2 for several. A check for one
    // index therefore also proves that the previous text was hidden.
    int shownText() const
    {
        int found = -1;
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i]->activeSelf()) found = found == -1 ? static_cast<int>(i) : -2;
        return found;
    }
    // Uses the length of the difference, so one tolerance covers all three axes.
    void expectBothRigsAt(int stop) const
    {
        pel::Vec3 p = stops[static_cast<std::size_t>(stop)]->transform().position();
        EXPECT_NEAR(glm::length(vrRig->transform().position() - p), 0, 1e-5f) << "stop " << stop;
        EXPECT_NEAR(glm::length(desktop->transform().position() - p), 0, 1e-5f) << "stop " << stop;
    }
};

TEST(Teleport, PressesVisitTheStopsAndTheLastOneEndsTheTourAtStopZero)
{
    Tour t(3);
    EXPECT_TRUE(t.tour->inTutorial);
    for (int press = 0; press < 3; ++press) {
        t.tour->TeleportOnClick();
        EXPECT_EQ(t.shownText(), press);
        t.expectBothRigsAt(press);
        pel::Vec3 stopForward = t.stops[static_cast<std::size_t>(press)]->transform().forward();
        EXPECT_NEAR(glm::length(t.camera->transform().forward() - stopForward), 0, 1e-5f);
        // The panel a metre up and two ahead in the stop's own heading, facing the same way.
        const pel::Transform& stop = t.stops[static_cast<std::size_t>(press)]->transform();
        // Stop 0 at (0, 0, 1) without a turn puts the panel at (0, 1, 3). Stop 1 at (2, 0, 1),
        // turned by 30 degrees, swings the two metres ahead to about (1, 0, 1.73) and puts it at
        // about (3, 1, 2.73).
        pel::Vec3 panelAt = stop.position() + stop.rotation() * pel::Vec3(0, 1, 2);
        EXPECT_NEAR(glm::length(t.panel->transform().position() - panelAt), 0, 1e-5f);
        EXPECT_NEAR(glm::length(t.panel->transform().forward() - stopForward), 0, 1e-5f);
        // The index names the stop to visit next, so after the press that shows stop 2 it is 3,
        // one past the last stop.
        EXPECT_EQ(Teleport::currentIndex, press + 1);
        EXPECT_TRUE(t.tour->webPlayer->enabled());
    }
    // The default of -1 tells "nothing stored" from a stored level. Visiting the last stop does
    // not yet finish the tour; the extra press below does.
    EXPECT_EQ(t.store->getInt("Current Level", -1), -1);
    t.tour->TeleportOnClick();
    EXPECT_EQ(t.shownText(), -1);
    t.expectBothRigsAt(0);
    EXPECT_FALSE(t.panel->activeSelf());
    EXPECT_TRUE(pel::Cursor::isLocked());
    EXPECT_FALSE(t.tour->inTutorial);
    EXPECT_EQ(Teleport::currentIndex, 0);
    EXPECT_EQ(t.store->getInt("Current Level"), 1);
    EXPECT_TRUE(t.crateButton->interactable);
}

TEST(Teleport, FinishingWithAStoredLevelStoresNothingButStillUnlocksTheCrateTask)
{
    Tour t(2);
    t.store->setInt("Current Level", 4);
    // Two stops take three presses: two visits and the one that ends the tour.
    for (int press = 0; press < 3; ++press) t.tour->TeleportOnClick();
    EXPECT_EQ(t.store->getInt("Current Level"), 4);
    EXPECT_TRUE(t.crateButton->interactable);
}

TEST(Teleport, WithNoStopsOnlyTheCursorAndTheTourFlagChange)
{
    Tour t(0);
    // The flag and the cursor are both set to the opposite of what is expected, so the checks
    // below prove that the calls changed them.
    t.tour->inTutorial = false;
    pel::Cursor::lock();
    t.tour->TeleportOnClick();
    t.tour->TeleportOnClickVR();
    EXPECT_TRUE(t.tour->inTutorial);
    EXPECT_FALSE(pel::Cursor::isLocked());
    EXPECT_EQ(Teleport::currentIndex, 0);
    EXPECT_FALSE(t.crateButton->interactable);
}

TEST(Teleport, VrStepMovesOnlyTheVrRigAndResetsAfterTheLastStop)
{
    Tour t(3);
    // Moves the desktop player to a place that no stop uses, so a VR step that moved it as well
    // would be noticed.
    t.desktop->transform().setPosition({-5, 0, -5});
    t.tour->TeleportOnClickVR();
    EXPECT_NEAR(glm::length(t.vrRig->transform().position() - t.stops[0]->transform().position()), 0, 1e-5f);
    EXPECT_NEAR(glm::length(t.desktop->transform().position() - pel::Vec3(-5, 0, -5)), 0, 1e-5f);
    EXPECT_EQ(t.shownText(), -1);
    t.tour->TeleportOnClickVR();
    // The VR round wraps on the step that reaches the last stop, with no extra press as in the
    // full tour.
    t.tour->TeleportOnClickVR();
    // The third step reached the last stop: panel hidden, Reset run, both rigs at stop 0, text 0 shown.
    EXPECT_EQ(Teleport::currentIndex, 0);
    EXPECT_FALSE(t.panel->activeSelf());
    t.expectBothRigsAt(0);
    EXPECT_EQ(t.shownText(), 0);
    EXPECT_FALSE(t.tour->inTutorial);
    // Ending by VR steps is not finishing the tour: no level is stored and the crate button stays
    // locked.
    EXPECT_EQ(t.store->getInt("Current Level", -1), -1);
    EXPECT_FALSE(t.crateButton->interactable);
}

TEST(Teleport, VrStepAfterTheFullToursLastStopStartsTheRoundAgain)
{
    Tour t(2);
    t.tour->TeleportOnClick();
    t.tour->TeleportOnClick();
    // The index now equals the number of stops. The VR step must start again from stop 0 and not
    // look up a stop 2, which leaves the index at 1.
    ASSERT_EQ(Teleport::currentIndex, 2);
    t.tour->TeleportOnClickVR();
    EXPECT_EQ(Teleport::currentIndex, 1);
    EXPECT_NEAR(glm::length(t.vrRig->transform().position() - t.stops[0]->transform().position()), 0, 1e-5f);
}

TEST(Teleport, ResetMidTourHidesTheCurrentTextAndLeavesTheDesktopPlayerFree)
{
    Tour t(3);
    t.tour->TeleportOnClick();
    t.tour->TeleportOnClick();
    // After two presses the index is 2 while text 1 is showing, so the text to hide is the one
    // before the index. If it stayed on, shownText() would return -2.
    t.tour->Reset();
    EXPECT_EQ(t.shownText(), 0);
    t.expectBothRigsAt(0);
    EXPECT_TRUE(t.tour->webPlayer->enabled());
    EXPECT_FALSE(t.panel->activeSelf());
    EXPECT_FALSE(t.tour->inTutorial);
    // Before any step there is no previous text to hide.
    Teleport::currentIndex = 0;
    // The index before 0 would be -1, which names no text. Text 0 is still shown from the first
    // Reset() and has to stay the only one.
    t.tour->Reset();
    EXPECT_EQ(t.shownText(), 0);
}

}
}
