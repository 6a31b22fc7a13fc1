// The VR settings panel toggle: the R key held for many frames flips the panel once, and the next
// press flips it back.
#include <gtest/gtest.h>

#include "engine/input/scripted_device.h"
#include "engine/input/input_fixture.h"
#include "game/flow/settings_ui_controller.h"
#include "support/frame_runner.h"

namespace game {
namespace {

TEST(SettingsUIController, OnePressFlipsThePanelOnceHoweverLongItIsHeld)
{
    pel::test::InputFrames input;
    pel::test::TestScene scene;
    pel::GameObject& panel = scene->createObject("Settings panel");
    auto& controller = scene->createObject("Settings toggle").addComponent<SettingsUIController>();
    controller.kb_R_IA = pel::InputActionReference::resolve("MainInput/Toggle Action");
    controller.settingsUI = &panel;
    scene->begin();
    auto frame = [&] {
        input.frame();
        pel::test::runFrame(*scene);
    };
    frame();
    EXPECT_FALSE(panel.activeSelf());  // hidden at scene start

    std::string error;
    auto hold = [&](bool down, int frames) {
        ASSERT_TRUE(pel::input::scriptKey("r", down, error)) << error;
        for (int i = 0; i < frames; ++i) frame();
    };
    hold(true, 10);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(controller.toggleSettingsUIInput);
    hold(false, 3);
    EXPECT_TRUE(panel.activeSelf());
    hold(true, 1);
    EXPECT_FALSE(panel.activeSelf());
    hold(false, 1);
    controller.turnOffSettingsUI();
    EXPECT_FALSE(panel.activeSelf());
}

}
}
