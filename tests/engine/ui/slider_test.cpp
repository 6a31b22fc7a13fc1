// Sliders: the change event only on a change, clamping and whole numbers, dragging, and a range
// with min above max refused when the scene loads.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/pointer.h"
#include "engine/ui/slider.h"
#include "support/temp_assets.h"
#include "ui_fixture.h"

namespace pel::test {
namespace {

using namespace pel::ui;

struct Fixture {
    Slider* slider = nullptr;
    std::vector<float> changes;
};

// A world slider 200 units wide at the canvas's centre, with a fill and a handle.
Fixture makeSlider(Scene& scene, SliderRange range)
{
    Fixture f;
    GameObject& canvas = worldCanvas(scene, "Canvas", {0, 0, 5});
    // The drag test relies on this width: 200 units span 2 m, so 100 units make a metre.
    GameObject& object = panel(scene, canvas, "Volume", {0, 0}, {200, 20});
    f.slider = &object.addComponent<Slider>();
    f.slider->range = range;
    GameObject& area = element(scene, object, "Fill Area", {0, 0}, {0, 0});
    // Anchored to the corners of the slider, the area follows its whole track, so the fill's
    // anchors inside it can be read as fractions of the track.
    area.getComponent<RectTransform>()->anchorMin = Vec2(0, 0);
    area.getComponent<RectTransform>()->anchorMax = Vec2(1, 1);
    GameObject& fill = panel(scene, area, "Fill", {0, 0}, {0, 0});
    f.slider->fillRect = fill.getComponent<RectTransform>();
    f.slider->onValueChanged.addListener([&f](const Arg& v) { f.changes.push_back(std::get<float>(v)); });
    return f;
}

TEST(Slider, ChangeEventFiresOnlyWhenTheValueChanges)
{
    TestScene scene;
    Fixture f = makeSlider(*scene, {0.0001f, 1});
    scene->begin();

    f.slider->setValue(0.75f);
    f.slider->setValue(0.75f);
    EXPECT_EQ(f.changes, (std::vector<float>{0.75f}));
    f.slider->setValue(1);
    // Clamped values that land on the current one are no change either.
    f.slider->setValue(5);
    // 5 clamps to 1, which is already the value and adds no event, while -3 clamps to the minimum
    // and does. That leaves three events from five calls.
    f.slider->setValue(-3);
    EXPECT_EQ(f.changes, (std::vector<float>{0.75f, 1.0f, 0.0001f}));
    // The value moves but the listener is not called, so the count stays at 3.
    f.slider->setValueWithoutNotify(0.5f);
    EXPECT_EQ(f.changes.size(), 3u);
    EXPECT_FLOAT_EQ(f.slider->value, 0.5f);

    // The fill follows the value.
    canvasOf(f.slider->gameObject())->layout();
    // The fill's right anchor is the value's place within the range, (value - min) / (max - min),
    // here about 0.49995 and not the bare 0.5.
    EXPECT_NEAR(f.slider->fillRect->anchorMax.x, (0.5f - 0.0001f) / (1 - 0.0001f), 1e-6f);
}

TEST(Slider, WholeNumbersRoundAndARangeWithMinAboveMaxIsRefused)
{
    TestScene scene;
    Fixture f = makeSlider(*scene, {0, 10});
    f.slider->wholeNumbers = true;
    scene->begin();
    f.slider->setValue(3.4f);
    f.slider->setValue(2.6f);
    // 3.4 rounds down to 3 and 2.6 rounds up to 3, so the second call changes nothing and only one
    // event is recorded.
    EXPECT_EQ(f.changes, (std::vector<float>{3.0f}));

    // The capture starts just before the bad call, so the single line counted below can only come
    // from setRange.
    Log::Capture log;
    EXPECT_FALSE(f.slider->setRange(5, 1));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.containsPart("min 5 is above max 1"));
    // A refused range leaves the old one, 0 to 10, in place.
    EXPECT_FLOAT_EQ(f.slider->range.max, 10);
    EXPECT_TRUE(f.slider->setRange(0, 2));
    // An accepted range also pulls the current value inside it: 3 becomes 2.
    EXPECT_FLOAT_EQ(f.slider->value, 2);
}

TEST(Slider, DraggingAlongTheTrackSetsTheValue)
{
    TestScene scene;
    Fixture f = makeSlider(*scene, {0, 1});
    scene->begin();
    Pointer pointer;
    // The slider spans x = -1 .. 1 m at z = 5.
    pointer.aimRay(*scene, Vec3(-0.5f, 0, 0), Vec3(0, 0, 1));
    pointer.press();
    // The press alone already sets the value, before any movement: x = -0.5 on a track from -1 to
    // 1 is (-0.5 + 1) / 2 = 0.25.
    EXPECT_NEAR(f.slider->value, 0.25f, 1e-5f);
    // Dragging past the end, off the slider itself, keeps following along the canvas's plane.
    pointer.aimRay(*scene, Vec3(0.5f, 0.4f, 0), Vec3(0, 0, 1));
    // The slider is 20 units high and so reaches only 0.1 m above its centre; at y = 0.4 the ray
    // misses it, yet x = 0.5 still maps to 0.75.
    EXPECT_NEAR(f.slider->value, 0.75f, 1e-5f);
    pointer.aimRay(*scene, Vec3(3, 0, 0), Vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(f.slider->value, 1);
    pointer.release();
    pointer.aimRay(*scene, Vec3(-0.9f, 0, 0), Vec3(0, 0, 1));
    // After the release, aiming at x = -0.9 would mean 0.05 if the drag were still held. The three
    // events are 0.25, 0.75 and 1.
    EXPECT_FLOAT_EQ(f.slider->value, 1);
    EXPECT_EQ(f.changes.size(), 3u);
}

TEST(Slider, SceneFileWithMinAboveMaxFailsToLoadWithOneLine)
{
    TempAssets assets;
    assets.write("scenes/settings.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Volume", "components": [
            {"type": "Slider", "range": {"min": 2, "max": 1}, "value": 1}]}]}]})");
    try {
        loadSceneFile("settings");
        FAIL() << "the scene loaded";
    } catch (const SceneError& e) {
        // The whole message is compared: the file's path, the object's path in the scene, the
        // component and field, then the reason.
        EXPECT_EQ(std::string(e.what()), assets.path("scenes/settings.json") + ": /Canvas/Volume: Slider.range: min 2 is above max 1");
    }
    // The same kind of slider with a valid range must load, with its range and value as written.
    assets.write("scenes/fine.json", R"({"objects": [{"name": "Volume", "components": [
            {"type": "Slider", "range": {"min": 0.0001, "max": 1}, "value": 0.75}]}]})");
    auto scene = loadSceneFile("fine");
    auto* slider = scene->findPath("/Volume")->getComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->range.min, 0.0001f);
    EXPECT_FLOAT_EQ(slider->value, 0.75f);
}

}
}
