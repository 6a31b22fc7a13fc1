// The VR seasickness sway: start from the store, levelling at each reversal, and the heading weights.
#include <gtest/gtest.h>

#include "engine/store/progress_store.h"
#include "game/player/vr/player_controller.h"
#include "support/frame_runner.h"

namespace game {
namespace {

struct Rig {
    pel::test::TestScene scene;
    pel::GameObject* root;
    pel::GameObject* offset;
    PlayerController* controller;

    explicit Rig(float yaw)
    {
        pel::ProgressStore::setCurrent(nullptr);
        root = &scene->createObject("XR Origin");
        root->transform().setEulerAngles({0, yaw, 0});
        offset = &scene->createObject("Camera Offset", root);
        controller = &root->addComponent<PlayerController>();
        controller->XR_Origin = root;
        controller->CameraOffset = offset;
        scene->begin();
    }
    ~Rig() { pel::ProgressStore::setCurrent(nullptr); }
    // Tilt of the offset node relative to the rig root, in degrees about x and z.
    pel::Vec3 tilt() const
    {
        pel::Vec3 e = offset->transform().localEulerAngles();
        auto signedAngle = [](float a) { return a > 180 ? a - 360 : a; };
        return {signedAngle(e.x), signedAngle(e.y), signedAngle(e.z)};
    }
};

TEST(PlayerControllerSway, StartsAtTheStoredIndexAndStoresItsChoices)
{
    Rig rig(0);
    pel::test::runFrame(*rig.scene);
    EXPECT_TRUE(rig.controller->isSeaSick);
    EXPECT_FLOAT_EQ(rig.controller->seaSickMagnitude, 0.2f);  // nothing stored: index 0

    EXPECT_EQ(pel::ProgressStore::current().getInt("SeaSick", -1), 0);  // the start stored its choice
    rig.controller->setState(2);
    rig.controller->setState(3);
    EXPECT_EQ(pel::ProgressStore::current().getInt("SeaSick"), 2);  // 3 is ignored and stores nothing
    rig.controller->setState(1);
    EXPECT_EQ(pel::ProgressStore::current().getInt("SeaSick"), 1);
    rig.controller->turnOffSeaSickness();
    EXPECT_EQ(pel::ProgressStore::current().getInt("SeaSick"), 3);
    EXPECT_FALSE(rig.controller->isSeaSick);
    EXPECT_EQ(pel::ProgressStore::current().getInt("Sea Sick", -1), -1);
}

TEST(PlayerControllerSway, PurePitchFacingZAndPureRollFacingX)
{
    struct Case {
        float yaw;
        bool pitch;
    };
    for (Case c : {Case{0, true}, Case{90, false}}) {
        Rig rig(c.yaw);
        pel::test::runFrames(*rig.scene, 100);
        pel::Vec3 t = rig.tilt();
        float moving = c.pitch ? t.x : t.z, still = c.pitch ? t.z : t.x;
        EXPECT_GT(std::fabs(moving), 0.05f) << "yaw " << c.yaw;
        EXPECT_NEAR(still, 0, 1e-3f) << "yaw " << c.yaw;
    }
}

TEST(PlayerControllerSway, EachReversalLevelsTheViewAndKeepsTheHeading)
{
    Rig rig(30);
    rig.offset->transform().setLocalEulerAngles({0, 15, 0});
    // Half a cycle is endTime / Z_ROT_SPEED = 10 s: 500 frames of 0.02 s, then one more to reverse.
    pel::test::runFrames(*rig.scene, 250);
    EXPECT_GT(std::fabs(rig.tilt().x) + std::fabs(rig.tilt().z), 0.05f);
    bool stage = rig.controller->stage;
    int frames = 250;
    while (rig.controller->stage == stage && frames < 600) {
        pel::test::runFrame(*rig.scene);
        ++frames;
    }
    EXPECT_NEAR(frames, 501, 2);
    pel::Vec3 e = rig.offset->transform().eulerAngles();
    EXPECT_NEAR(e.y, 45, 0.1f) << e.x << " " << e.y << " " << e.z;
    // One frame of new tilt on a level view: tiny.
    EXPECT_LT(std::fabs(rig.tilt().x) + std::fabs(rig.tilt().z), 0.05f);
}

}
}
