// Pointer events: a ray click reaches a world-space button but not one behind another panel, a
// button that is not interactable (or disabled) ignores clicks, screen canvases lie in front,
// hover and press tint the button, and click-ui goes the mouse's way through the camera.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/automation.h"
#include "engine/ui/click_ui.h"
#include "engine/ui/pointer.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace pel::test {
namespace {

using namespace pel::ui;

// From the origin looking along +z: a canvas at z = 5, 2 m by 1 m; (x, y) metres on it.
Vec3 towards(float x, float y) { return glm::normalize(Vec3(x, y, 5)); }

TEST(Pointer, RayClickReachesAWorldButtonButNotOneBehindAPanel)
{
    TestScene scene;
    GameObject& canvas = worldCanvas(*scene, "Wall", {0, 0, 5});
    int open = 0, covered = 0, behindCanvas = 0;
    button(*scene, canvas, "Open", {-50, 0}, {60, 30}, open);
    button(*scene, canvas, "Covered", {50, 0}, {60, 30}, covered);
    // A later sibling is drawn over the button, and so takes the ray.
    panel(*scene, canvas, "Notice", {50, 0}, {80, 60});
    // A second canvas nearer the viewer hides part of the first: one more button at (0, 0.35).
    button(*scene, canvas, "Shadowed", {0, 35}, {40, 20}, behindCanvas);
    GameObject& front = worldCanvas(*scene, "Glass", {0, 0.35f, 4}, {50, 30});
    front.addComponent<Image>();
    scene->begin();

    Pointer pointer;
    pointer.aimRay(*scene, Vec3(0), towards(-0.5f, 0));
    pointer.click();
    EXPECT_EQ(open, 1);
    EXPECT_EQ(pointer.hitObject(), scene->findPath("/Wall/Open"));

    pointer.aimRay(*scene, Vec3(0), towards(0.5f, 0));
    pointer.click();
    EXPECT_EQ(covered, 0);
    EXPECT_EQ(pointer.hitObject(), scene->findPath("/Wall/Notice"));

    pointer.aimRay(*scene, Vec3(0), towards(0, 0.35f));
    pointer.click();
    EXPECT_EQ(behindCanvas, 0);
    EXPECT_EQ(pointer.hitObject(), scene->findPath("/Glass"));

    // Once the panel goes, the same click lands; seen from behind, the canvas is not hit at all.
    scene->findPath("/Wall/Notice")->setActive(false);
    pointer.aimRay(*scene, Vec3(0), towards(0.5f, 0));
    pointer.click();
    EXPECT_EQ(covered, 1);
    pointer.aimRay(*scene, Vec3(0.5f, 0, 10), Vec3(0, 0, -1));
    EXPECT_EQ(pointer.hitObject(), nullptr);
}

TEST(Pointer, ButtonThatIsNotInteractableOrDisabledIgnoresClicks)
{
    TestScene scene;
    GameObject& canvas = worldCanvas(*scene, "Wall", {0, 0, 5});
    int clicks = 0;
    Button& b = button(*scene, canvas, "Task", {0, 0}, {60, 30}, clicks);
    GameObject& label = element(*scene, b.gameObject(), "Label", {0, 0}, {60, 30});
    label.addComponent<Text>().text = "Start";
    scene->begin();

    Pointer pointer;
    pointer.aimRay(*scene, Vec3(0), Vec3(0, 0, 1));
    // The label is hit first and passes the click to its button.
    EXPECT_EQ(pointer.hitObject(), &label);
    pointer.click();
    EXPECT_EQ(clicks, 1);

    b.interactable = false;
    pointer.click();
    b.click();
    EXPECT_EQ(clicks, 1);
    canvasOf(b.gameObject())->layout();
    EXPECT_EQ(b.gameObject().getComponent<Image>()->tint, b.disabledColor);

    b.interactable = true;
    b.setEnabled(false);
    pointer.aimRay(*scene, Vec3(0), Vec3(0, 0, 1));
    pointer.click();
    EXPECT_EQ(clicks, 1);
    // A disabled image is neither drawn nor hit.
    b.setEnabled(true);
    b.gameObject().getComponent<Image>()->setEnabled(false);
    label.getComponent<Text>()->setEnabled(false);
    pointer.aimRay(*scene, Vec3(0), Vec3(0, 0, 1));
    EXPECT_EQ(pointer.hitObject(), nullptr);
}

TEST(Pointer, PanelDisabledAsAWholeIsInvisibleAndInert)
{
    TestScene scene;
    GameObject& canvas = worldCanvas(*scene, "Wall", {0, 0, 5});
    GameObject& settings = panel(*scene, canvas, "Settings", {0, 0}, {200, 100});
    int clicks = 0;
    button(*scene, settings, "Close", {0, 0}, {60, 30}, clicks);
    GameObject& hidden = panel(*scene, settings, "Sub-panel", {0, 40}, {60, 10});
    hidden.setActive(false);
    scene->begin();

    setUiEnabled(settings, false);
    EXPECT_TRUE(settings.activeSelf());
    EXPECT_FALSE(hidden.getComponent<Image>()->enabled());
    Pointer pointer;
    pointer.aimRay(*scene, Vec3(0), Vec3(0, 0, 1));
    pointer.click();
    EXPECT_EQ(pointer.hitObject(), nullptr);
    EXPECT_EQ(clicks, 0);

    setUiEnabled(settings, true);
    pointer.aimRay(*scene, Vec3(0), Vec3(0, 0, 1));
    pointer.click();
    EXPECT_EQ(clicks, 1);
}

TEST(Pointer, HoverPressAndReleaseElsewhere)
{
    TestScene scene;
    GameObject& canvas = worldCanvas(*scene, "Wall", {0, 0, 5});
    int a = 0, b = 0;
    Button& first = button(*scene, canvas, "A", {-50, 0}, {60, 30}, a);
    button(*scene, canvas, "B", {50, 0}, {60, 30}, b);
    scene->begin();

    Pointer pointer;
    pointer.aimRay(*scene, Vec3(0), towards(-0.5f, 0));
    EXPECT_TRUE(first.isHovered());
    canvasOf(first.gameObject())->layout();
    EXPECT_EQ(first.gameObject().getComponent<Image>()->tint, first.highlightedColor);
    pointer.press();
    EXPECT_TRUE(first.isPressed());
    // Released over the other button: neither is clicked.
    pointer.aimRay(*scene, Vec3(0), towards(0.5f, 0));
    EXPECT_FALSE(first.isHovered());
    pointer.release();
    EXPECT_EQ(a + b, 0);
    EXPECT_FALSE(first.isPressed());
}

TEST(Pointer, ScreenCanvasesLieInFrontOfTheWorldAndOfLowerSortingOrders)
{
    TestScene scene;
    GameObject& wall = worldCanvas(*scene, "Wall", {0, 0, 5});
    int world = 0, low = 0, high = 0;
    button(*scene, wall, "World", {0, 0}, {200, 100}, world);
    GameObject& back = screenCanvas(*scene, "Back", 0);
    button(*scene, back, "Low", {0, 0}, {300, 300}, low);
    GameObject& top = screenCanvas(*scene, "Top", 5);
    button(*scene, top, "High", {-100, 0}, {100, 100}, high);
    scene->begin();

    setScreenSize(Vec2(1280, 720));
    Pointer pointer;
    // The screen centre: the low canvas's button, over the world button behind it.
    pointer.aimScreen(*scene, Vec2(640, 360), Vec3(0), Vec3(0, 0, 1));
    pointer.click();
    // 100 px left of the centre, over both screen buttons: the higher sorting order wins.
    pointer.aimScreen(*scene, Vec2(540, 360), Vec3(0), Vec3(0, 0, 1));
    pointer.click();
    // Off both screen buttons: the ray goes on to the world.
    pointer.aimScreen(*scene, Vec2(640, 700), Vec3(0), Vec3(0, 0, 1));
    pointer.click();
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(world, 1);
}

// A camera at the origin looking along +z, as the renderer would describe it.
ViewCamera camera()
{
    ViewCamera c;
    c.viewport = Vec2(1280, 720);
    Mat4 view = glm::lookAtLH(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0));
    c.viewProjection = glm::perspectiveLH_NO(glm::radians(60.0f), 1280.0f / 720.0f, 0.1f, 100.0f) * view;
    return c;
}

TEST(ClickUi, ClicksThroughTheCameraAndCannotReachACoveredButton)
{
    TestScene scene;
    GameObject& canvas = worldCanvas(*scene, "Wall", {0, 0, 5});
    int open = 0, covered = 0, off = 0;
    button(*scene, canvas, "Open", {-50, 0}, {60, 30}, open);
    button(*scene, canvas, "Covered", {50, 0}, {60, 30}, covered);
    panel(*scene, canvas, "Notice", {50, 0}, {80, 60});
    Button& offButton = button(*scene, canvas, "Off", {0, 40}, {30, 15}, off);
    offButton.interactable = false;
    scene->begin();
    setScreenSize(Vec2(1280, 720));

    ViewCamera view = camera();
    Pointer pointer;
    ClickResult r = clickElement(*scene, *scene->findPath("/Wall/Open"), pointer, &view);
    EXPECT_TRUE(r.done);
    EXPECT_TRUE(r.reachedElement);
    EXPECT_EQ(open, 1);

    r = clickElement(*scene, *scene->findPath("/Wall/Covered"), pointer, &view);
    EXPECT_TRUE(r.done);
    EXPECT_FALSE(r.reachedElement);
    EXPECT_EQ(r.hit, scene->findPath("/Wall/Notice"));
    EXPECT_EQ(covered, 0);

    r = clickElement(*scene, offButton.gameObject(), pointer, &view);
    EXPECT_TRUE(r.reachedElement);
    EXPECT_EQ(off, 0);

    // No camera for a world canvas, or the element behind the camera: the click cannot be made.
    EXPECT_FALSE(clickElement(*scene, *scene->findPath("/Wall/Open"), pointer, nullptr).done);
    canvas.transform().setLocalPosition(Vec3(0, 0, -5));
    r = clickElement(*scene, *scene->findPath("/Wall/Open"), pointer, &view);
    EXPECT_FALSE(r.done);
    EXPECT_NE(r.error.find("behind"), std::string::npos);
}

TEST(ClickUi, ScriptCommandUsesTheMainCameraAndSaysWhereTheClickWent)
{
    TestScene scene;
    GameObject& eye = scene->createObject("Main Camera");
    eye.setTag("MainCamera");
    eye.addComponent<Camera>();
    GameObject& canvas = worldCanvas(*scene, "Wall", {0, 0, 5});
    int open = 0, covered = 0;
    button(*scene, canvas, "Open", {-50, 0}, {60, 30}, open);
    button(*scene, canvas, "Covered", {50, 0}, {60, 30}, covered);
    panel(*scene, canvas, "Notice", {50, 0}, {80, 60});
    scene->begin();
    setScreenSize(Vec2(1280, 720));

    const automation::Handler* clickUi = automation::findCommand("click-ui");
    ASSERT_NE(clickUi, nullptr);
    std::string error;
    Log::Capture log;
    EXPECT_TRUE((*clickUi)(*scene, {"/Wall/Open"}, error)) << error;
    EXPECT_TRUE((*clickUi)(*scene, {"/Wall/Covered"}, error)) << error;
    EXPECT_EQ(open, 1);
    EXPECT_EQ(covered, 0);
    EXPECT_TRUE(log.contains("click-ui: /Wall/Covered is covered by /Wall/Notice; the click went there"));
    EXPECT_FALSE((*clickUi)(*scene, {"/Wall/Nothing"}, error));
    EXPECT_EQ(error, "no object at '/Wall/Nothing'");
}

}
}
