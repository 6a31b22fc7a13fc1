// The desktop seasickness: the drift per frame by index, its start from "Sea Sick", and the
// controller's setting kept apart from the VR rig's "SeaSick".
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/store/progress_store.h"
#include "game/player/desktop/web_look_script.h"
#include "game/player/desktop/web_seasickness_controller.h"
#include "support/frame_runner.h"

namespace game {
namespace {

struct DesktopLook {
    pel::test::TestScene scene;
    pel::GameObject* body;
    Web_LookScript* look;
    Web_SeasicknessController* controller;

    DesktopLook()
    {
        body = &scene->createObject("Desktop Player");
        pel::GameObject& camera = scene->createObject("Camera", body);
        look = &body->addComponent<Web_LookScript>();
        look->body_ref = body;
        look->camera_ref = &camera;
        controller = &body->addComponent<Web_SeasicknessController>();
        scene->begin();
        pel::test::runFrame(*scene);
    }
};

struct Drift {
    float least = 1, most = -1;
};

// Per-frame changes of pitch and heading over two whole cycles (10 s each by default).
Drift driftOver(DesktopLook& rig, int frames)
{
    Drift d;
    for (int i = 0; i < frames; ++i) {
        pel::Time::beginFrame(0.02f);
        pel::Vec3 before = rig.look->rotation;
        rig.look->causeSeaSickness();
        pel::Vec3 step = rig.look->rotation - before;
        EXPECT_FLOAT_EQ(step.x, step.y);
        d.least = std::min(d.least, step.x);
        d.most = std::max(d.most, step.x);
    }
    return d;
}

TEST(DesktopSeasickness, TheDriftPerFrameRangesByIndex)
{
    struct Case {
        int index;
        float limit;
    };
    // minPitch..maxPitch (-0.1..0.1) divided by 5, 7 and 10: index 0 drifts most.
    for (Case c : {Case{0, 0.02f}, Case{1, 0.1f / 7}, Case{2, 0.01f}}) {
        pel::ProgressStore::setCurrent(nullptr);
        DesktopLook rig;
        rig.controller->setState(c.index);
        Drift d = driftOver(rig, 1000);
        EXPECT_NEAR(d.least, -c.limit, c.limit * 0.01f) << "index " << c.index;
        EXPECT_NEAR(d.most, c.limit, 1e-6f) << "index " << c.index;
    }
    pel::ProgressStore::setCurrent(nullptr);
}

TEST(DesktopSeasickness, EachCycleDriftsOneWayAndBackToWhereItStarted)
{
    pel::ProgressStore::setCurrent(nullptr);
    DesktopLook rig;
    rig.look->currTime = 0;
    rig.look->rotation = pel::Vec3(0);
    float lowest = 0;
    for (int i = 0; i < 500; ++i) {
        pel::Time::beginFrame(0.02f);
        rig.look->causeSeaSickness();
        lowest = std::min(lowest, rig.look->rotation.x);
    }
    // Half a cycle of negative steps (about 2.5 degrees), then as much back.
    EXPECT_NEAR(lowest, -2.5f, 0.05f);
    EXPECT_NEAR(rig.look->rotation.x, 0, 0.03f);
    pel::ProgressStore::setCurrent(nullptr);
}

TEST(DesktopSeasickness, TheLookStartsFromTheStoredDesktopKeyOnly)
{
    struct Case {
        int stored;  // kNothing: nothing stored
        bool on;
        int index;
    };
    // A value outside 0..3 (an old or hand-edited store) reads as 0.
    constexpr int kNothing = -1000;
    for (Case c : {Case{kNothing, true, 0}, Case{0, true, 0}, Case{2, true, 2}, Case{3, false, 3}, Case{7, true, 0}, Case{-4, true, 0}}) {
        pel::ProgressStore::setCurrent(nullptr);
        if (c.stored != kNothing) pel::ProgressStore::current().setInt("Sea Sick", c.stored);
        // The VR rig's key is no concern of the desktop look.
        pel::ProgressStore::current().setInt("SeaSick", 3);
        DesktopLook rig;
        EXPECT_EQ(rig.look->isSeaSick, c.on) << "stored " << c.stored;
        EXPECT_EQ(rig.look->seaSickIndex, c.index) << "stored " << c.stored;
    }
    pel::ProgressStore::setCurrent(nullptr);
}

TEST(DesktopSeasickness, TheControllerKeepsItsChoiceUnderSeaSickAndLeavesTheVrKey)
{
    pel::ProgressStore::setCurrent(nullptr);
    auto& store = pel::ProgressStore::current();
    store.setInt("SeaSick", 1);
    DesktopLook rig;
    rig.controller->setState(2);
    EXPECT_EQ(store.getInt("Sea Sick"), 2);
    EXPECT_EQ(rig.look->seaSickIndex, 2);
    rig.controller->setState(3);  // ignored, as in the VR variant
    rig.controller->setState(-1);
    EXPECT_EQ(store.getInt("Sea Sick"), 2);
    EXPECT_TRUE(rig.look->isSeaSick);
    rig.controller->turnOffSeaSickness();
    EXPECT_EQ(store.getInt("Sea Sick"), 3);
    EXPECT_FALSE(rig.look->isSeaSick);
    EXPECT_EQ(store.getInt("SeaSick"), 1);
    pel::ProgressStore::setCurrent(nullptr);
}

}
}
