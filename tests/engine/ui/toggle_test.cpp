// Toggles and toggle groups: exactly one on in a group that allows none off, the change events,
// and the group's first active toggle.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "ui_fixture.h"

namespace pel::test {
namespace {

using namespace pel::ui;

struct Group {
    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    // "name=value" of every change event, in order.
    std::vector<std::string> events;

    int onCount() const
    {
        int n = 0;
        for (auto* t : toggles) n += t->isOn;
        return n;
    }
};

// A group object with n toggles under it; initiallyOn lists the toggles that start on.
Group makeGroup(Scene& scene, int n, std::vector<int> initiallyOn, bool allowSwitchOff = false)
{
    Group g;
    GameObject& canvas = screenCanvas(scene, "Canvas");
    GameObject& root = element(scene, canvas, "Regions", {0, 0}, {400, 100});
    g.group = &root.addComponent<ToggleGroup>();
    g.group->allowSwitchOff = allowSwitchOff;
    for (int i = 0; i < n; ++i) {
        GameObject& object = panel(scene, root, "Toggle " + std::to_string(i), {-150.0f + 100.0f * i, 0}, {80, 40});
        auto& t = object.addComponent<Toggle>();
        t.group = g.group;
        t.isOn = std::find(initiallyOn.begin(), initiallyOn.end(), i) != initiallyOn.end();
        std::string name = std::to_string(i);
        t.onValueChanged.addListener([&g, name](const Arg& v) {
            g.events.push_back(name + "=" + (std::get<bool>(v) ? "on" : "off"));
        });
        g.toggles.push_back(&t);
    }
    return g;
}

TEST(ToggleGroup, KeepsExactlyOneToggleOn)
{
    TestScene scene;
    Group g = makeGroup(*scene, 3, {});
    scene->begin();
    runFrame(*scene);
    // None on at the start: the first one is switched on, without a change event (a scene start
    // that announced it would make that choice again, over what the scene restores).
    EXPECT_EQ(g.onCount(), 1);
    EXPECT_TRUE(g.toggles[0]->isOn);
    EXPECT_EQ(g.group->firstActiveToggle(), g.toggles[0]);
    EXPECT_TRUE(g.events.empty());

    g.events.clear();
    g.toggles[2]->setIsOn(true);
    EXPECT_EQ(g.onCount(), 1);
    EXPECT_TRUE(g.toggles[2]->isOn);
    EXPECT_EQ(g.events, (std::vector<std::string>{"0=off", "2=on"}));
    EXPECT_EQ(g.group->firstActiveToggle(), g.toggles[2]);

    // The last one on cannot be switched off, by code or by a click; nothing is announced.
    g.events.clear();
    g.toggles[2]->setIsOn(false);
    g.toggles[2]->onPointerClick({});
    EXPECT_TRUE(g.toggles[2]->isOn);
    EXPECT_EQ(g.onCount(), 1);
    EXPECT_TRUE(g.events.empty());

    // A click on another one moves the choice; setting the same state again announces nothing.
    g.toggles[1]->onPointerClick({});
    EXPECT_EQ(g.onCount(), 1);
    EXPECT_TRUE(g.toggles[1]->isOn);
    g.events.clear();
    g.toggles[1]->setIsOn(true);
    EXPECT_TRUE(g.events.empty());

    // Turning region toggles on and off by position, the way a lobby restores a choice.
    for (int i = 0; i < 3; ++i) g.toggles[static_cast<std::size_t>(i)]->setIsOn(i == 0);
    EXPECT_EQ(g.onCount(), 1);
    EXPECT_TRUE(g.toggles[0]->isOn);
}

TEST(ToggleGroup, StartingWithSeveralOnKeepsOne)
{
    TestScene scene;
    Group g = makeGroup(*scene, 4, {1, 3});
    scene->begin();
    runFrame(*scene);
    EXPECT_EQ(g.onCount(), 1);
    EXPECT_TRUE(g.events.empty());
}

TEST(ToggleGroup, AllowSwitchOffLetsTheLastOneGo)
{
    TestScene scene;
    Group g = makeGroup(*scene, 2, {}, true);
    scene->begin();
    runFrame(*scene);
    EXPECT_EQ(g.onCount(), 0);
    EXPECT_EQ(g.group->firstActiveToggle(), nullptr);
    g.toggles[1]->onPointerClick({});
    g.toggles[0]->onPointerClick({});
    EXPECT_EQ(g.onCount(), 1);
    g.toggles[0]->onPointerClick({});
    EXPECT_EQ(g.onCount(), 0);
    EXPECT_EQ(g.events, (std::vector<std::string>{"1=on", "1=off", "0=on", "0=off"}));
}

TEST(Toggle, NotInteractableOrDisabledIgnoresClicksAndShowsItsMarkOnlyWhenOn)
{
    TestScene scene;
    Group g = makeGroup(*scene, 2, {0}, true);
    GameObject& mark = panel(*scene, g.toggles[1]->gameObject(), "Checkmark", {0, 0}, {20, 20});
    g.toggles[1]->graphic = mark.getComponent<Image>();
    scene->begin();
    runFrame(*scene);

    g.toggles[1]->interactable = false;
    g.toggles[1]->onPointerClick({});
    EXPECT_FALSE(g.toggles[1]->isOn);
    g.toggles[1]->interactable = true;
    g.toggles[1]->setEnabled(false);
    g.toggles[1]->onPointerClick({});
    EXPECT_FALSE(g.toggles[1]->isOn);

    canvasOf(mark)->layout();
    EXPECT_FALSE(mark.getComponent<Image>()->isShown());
    g.toggles[1]->setEnabled(true);
    g.toggles[1]->onPointerClick({});
    canvasOf(mark)->layout();
    EXPECT_TRUE(mark.getComponent<Image>()->isShown());
    EXPECT_FALSE(g.toggles[0]->isOn);
}

}
}
