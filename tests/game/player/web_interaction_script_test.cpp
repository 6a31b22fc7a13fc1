// The desktop interaction on the real player prefab: the ray's reach and its 0.1 s guard, the line
// under the crosshair and the glow on what it aims at, buttons and UI buttons, joysticks, the arrow keys in every state, and the
// object put down when the interaction goes away.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "game/player/desktop/named_operation.h"
#include "game/player/desktop/web_interaction_script.h"
#include "game/player/desktop/web_look_script.h"
#include "game/player/vr/vr_button_interact.h"
#include "player_fixture.h"
#include "support/frame_runner.h"

namespace game {
namespace {

// Stands in for a behaviour that the interaction reaches by its registered name.
class PlayerTestSwitch : public pel::Behaviour {
public:
    int presses = 0;
    void flip() { ++presses; }
    static void reflect(pel::Reflector<PlayerTestSwitch>& r) { r.operation("flip", &PlayerTestSwitch::flip); }
};
PELAGORA_COMPONENT(PlayerTestSwitch);

// The player at the origin looking along +z from 1.6 m up (the look starts level at heading 0).
struct Hands {
    test::PlayerWorld world;
    pel::GameObject* desktop = nullptr;
    pel::GameObject* camera = nullptr;
    Web_InteractionScript* hands = nullptr;

    Hands()
    {
        // No seasickness drift: the view holds still.
        pel::ProgressStore::current().setInt("Sea Sick", 3);
        world.block("Floor", {0, -0.5f, 0}, {40, 1, 40});
        pel::GameObject& player = world.prefab("player", {0, 0, 0});
        desktop = &player.transform().find("Desktop Player")->gameObject();
        camera = &desktop->transform().find("Camera")->gameObject();
        hands = desktop->getComponent<Web_InteractionScript>();
    }
    void begin()
    {
        world.begin();
        world.frames(10);  // past the first 0.1 s, and standing on the floor
    }
    // A small body on a stand of its own, straight ahead at the camera's height.
    pel::GameObject& ahead(const std::string& name, const std::string& tag, float distance, bool body = true)
    {
        pel::GameObject& o = world.object(name, {0, 1.6f, distance});
        o.setTag(tag);
        o.addComponent<pel::BoxCollider>().size = {0.1f, 0.1f, 0.1f};
        if (body) {
            o.addComponent<pel::Rigidbody>().useGravity = false;
        }
        return o;
    }
    void interact()
    {
        hands->BeamWhateverThePlayerIsLookingAt();
        world.frames(6);  // past the guard for the next one
    }
    float distanceToCamera(const pel::GameObject& o) const
    {
        return glm::distance(o.transform().position(), camera->transform().position());
    }
};

TEST(WebInteraction, PicksUpWithinTwoMetresOfTheCameraAndPutsDownOnTheNextInteraction)
{
    struct Case {
        float distance;  // to the object's centre; its near face is 0.05 closer
        bool reached;
    };
    for (Case c : {Case{1.0f, true}, Case{1.9f, true}, Case{2.1f, false}, Case{2.5f, false}}) {
        Hands h;
        pel::GameObject& bottle = h.ahead("Bottle", "Small Bottle", c.distance);
        h.begin();
        h.interact();
        EXPECT_EQ(h.hands->is_carrying, c.reached) << c.distance;
        EXPECT_EQ(h.hands->carried_object.get() == &bottle, c.reached) << c.distance;
        EXPECT_EQ(bottle.transform().parent() == &h.camera->transform(), c.reached) << c.distance;
        EXPECT_EQ(bottle.getComponent<pel::Rigidbody>()->isKinematic, c.reached) << c.distance;
        if (!c.reached) continue;
        EXPECT_NEAR(h.hands->object_distance, c.distance - 0.05f, 0.01f);
        h.interact();
        EXPECT_FALSE(h.hands->is_carrying);
        EXPECT_FALSE(h.hands->carried_object);
        EXPECT_EQ(bottle.transform().parent(), nullptr);
        EXPECT_FALSE(bottle.getComponent<pel::Rigidbody>()->isKinematic);
    }
}

TEST(WebInteraction, TheLineUnderTheCrosshairSaysWhatAClickDoesOrThatItIsTooFar)
{
    struct Case {
        const char* tag;
        float distance;
        std::string Web_InteractionScript::*line;  // null: nothing to say
    };
    const Case cases[] = {
        {"Interactable", 1.5f, &Web_InteractionScript::pickUpText}, {"Button", 1.5f, &Web_InteractionScript::useText},
        {"Interactable", 3.0f, &Web_InteractionScript::tooFarText}, {"Untagged", 1.5f, nullptr},
        {"Interactable", 8.0f, nullptr},
    };
    for (const Case& c : cases) {
        Hands h;
        h.ahead("Thing", c.tag, c.distance);
        h.begin();
        const std::string& shown = h.hands->hint->text;
        EXPECT_EQ(shown, c.line ? h.hands->*c.line : std::string()) << c.tag << " at " << c.distance;
        EXPECT_FALSE(shown.empty() && c.line) << c.tag;
    }
    // Carried with a hold point (the crate deck's), it sits there, low beside the view, and the
    // line says how to put it down.
    Hands h;
    pel::GameObject& crate = h.ahead("Crate", "Interactable", 1.5f);
    h.hands->useHoldPoint = true;
    h.begin();
    h.interact();
    EXPECT_EQ(h.hands->hint->text, h.hands->putDownText);
    EXPECT_NEAR(glm::distance(crate.transform().localPosition(), h.hands->holdPoint), 0, 1e-4f);
}

TEST(WebInteraction, HeldAtTheHoldPointAnObjectStaysOutOfAWallAndComesBackWhenTheViewTurnsAway)
{
    Hands h;
    // A wall whose face is 1 m ahead, behind the object picked up; the hold point lies in the wall.
    h.world.block("Wall", {0, 1.5f, 1.2f}, {6, 3, 0.4f});
    pel::GameObject& box = h.ahead("Box", "Interactable", 0.9f);
    h.hands->useHoldPoint = true;
    h.hands->holdPoint = {0.45f, -0.5f, 1.2f};
    h.begin();
    h.interact();
    ASSERT_TRUE(h.hands->is_carrying);
    EXPECT_LE(box.transform().position().z + 0.05f, 1.0f + 1e-3f);
    EXPECT_EQ(box.transform().parent(), &h.camera->transform());

    // Facing away, nothing is in the way: at the hold point in the frame of the turn.
    h.desktop->getComponent<Web_LookScript>()->lookAlong({0, 0, -1});
    h.world.frame();
    EXPECT_LT(glm::distance(box.transform().localPosition(), h.hands->holdPoint), 1e-4f);
}

std::shared_ptr<pel::Material> material(const char* name, const pel::Color& emission, bool glowing)
{
    auto m = std::make_shared<pel::Material>(pel::Asset<pel::Shader>(), name);
    m->setColor("_EmissionColor", emission);
    if (glowing) m->enableKeyword("_EMISSION");
    return m;
}

bool glows(const pel::Material& m, const pel::Color& emission)
{
    pel::Color e = m.getColor("_EmissionColor");
    return m.isKeywordEnabled("_EMISSION") && glm::distance(glm::vec3(e.r, e.g, e.b), glm::vec3(emission.r, emission.g, emission.b)) < 1e-5f;
}

TEST(WebInteraction, WhatIsAimedAtInReachGlowsOnItsOwnMaterialsUntilTheAimLeavesOrItIsTaken)
{
    Hands h;
    const pel::Color none{0, 0, 0, 1};
    const pel::Color lamp{0.2f, 0.1f, 0, 1};
    auto wood = material("wood", none, false);
    auto light = material("light", lamp, true);
    // Two crates share the wood; the aimed one has a child lamp that glows already.
    pel::GameObject& crate = h.ahead("Crate", "Interactable", 1.5f);
    crate.addComponent<pel::MeshRenderer>().setSharedMaterial(wood);
    pel::GameObject& fitting = h.world.object("Lamp", {0, 1.7f, 1.5f}, &crate);
    fitting.addComponent<pel::MeshRenderer>().setSharedMaterial(light);
    pel::GameObject& other = h.ahead("Other crate", "Interactable", 1.5f);
    other.transform().setPosition({3, 1.6f, 1.5f});
    other.addComponent<pel::MeshRenderer>().setSharedMaterial(wood);
    h.begin();
    const pel::Color lift = h.hands->highlightLift;
    auto* crateLook = crate.getComponent<pel::MeshRenderer>();
    auto* lampLook = fitting.getComponent<pel::MeshRenderer>();

    EXPECT_TRUE(glows(*crateLook->sharedMaterial(), lift));
    EXPECT_TRUE(glows(*lampLook->sharedMaterial(), {lamp.r + lift.r, lamp.g + lift.g, lamp.b + lift.b, 1}));
    // The shared materials, and so the other crate, are as they were.
    EXPECT_EQ(other.getComponent<pel::MeshRenderer>()->sharedMaterial(), wood.get());
    EXPECT_FALSE(wood->isKeywordEnabled("_EMISSION"));
    EXPECT_TRUE(glows(*light, lamp));

    // The aim leaves it: back as it was, the lamp still glowing its own glow.
    crate.transform().setPosition({-3, 1.6f, 1.5f});
    h.world.frame();
    EXPECT_FALSE(crateLook->sharedMaterial()->isKeywordEnabled("_EMISSION"));
    EXPECT_EQ(crateLook->sharedMaterial()->getColor("_EmissionColor"), none);
    EXPECT_TRUE(glows(*lampLook->sharedMaterial(), lamp));

    // Aimed at again and picked up: it glows no more while carried.
    crate.transform().setPosition({0, 1.6f, 1.5f});
    h.world.frame();
    ASSERT_TRUE(glows(*crateLook->sharedMaterial(), lift));
    h.interact();
    ASSERT_TRUE(h.hands->is_carrying);
    EXPECT_FALSE(crateLook->sharedMaterial()->isKeywordEnabled("_EMISSION"));

    // Beyond reach it does not glow, and the line says so.
    h.interact();
    crate.transform().setPosition({0, 1.6f, 3});
    h.world.frames(2);
    EXPECT_EQ(h.hands->hint->text, h.hands->tooFarText);
    EXPECT_FALSE(crateLook->sharedMaterial()->isKeywordEnabled("_EMISSION"));
}

TEST(WebInteraction, ASecondInteractionWithinATenthOfASecondIsIgnored)
{
    Hands h;
    h.ahead("Bottle", "Interactable", 1.2f);
    h.begin();
    pel::Log::Capture log;
    h.hands->BeamWhateverThePlayerIsLookingAt();
    h.world.frames(4);  // 0.08 s
    h.hands->BeamWhateverThePlayerIsLookingAt();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"CAST"});
    EXPECT_TRUE(h.hands->is_carrying);
    h.world.frames(2);  // 0.12 s in all
    h.hands->BeamWhateverThePlayerIsLookingAt();
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_FALSE(h.hands->is_carrying);
}

TEST(WebInteraction, UprightingByTag)
{
    struct Case {
        const char* tag;
        pel::Vec3 after;  // Euler degrees, signed
    };
    for (Case c : {Case{"Small Bottle", {0, 0, 0}}, Case{"filterSample", {0, 0, 0}}, Case{"Big Bottle", {0, 40, 0}},
                   Case{"rosetteBottle", {20, 40, 10}}}) {
        Hands h;
        pel::GameObject& bottle = h.ahead("Bottle", c.tag, 1.2f);
        bottle.transform().setEulerAngles({20, 40, 10});
        h.begin();
        h.interact();
        pel::Vec3 e = bottle.transform().eulerAngles();
        for (int i = 0; i < 3; ++i) {
            if (e[i] > 180) e[i] -= 360;
            EXPECT_NEAR(e[i], c.after[i], 0.01f) << c.tag << " axis " << i;
        }
    }
}

TEST(WebInteraction, AButtonInvokesItsVrEventAndAButtonWithNeitherDoesNothing)
{
    Hands h;
    pel::GameObject& plain = h.ahead("Plain Button", "Button", 1.2f, false);
    plain.transform().setPosition({-0.5f, 1.6f, 1.2f});
    pel::GameObject& vr = h.ahead("VR Button", "Button", 1.2f, false);
    vr.transform().setPosition({0.5f, 1.6f, 1.2f});
    int pressed = 0;
    vr.addComponent<VrButtonInteract>().triggerEvent.addListener([&](const pel::Arg&) { ++pressed; });
    h.begin();
    auto* look = h.desktop->getComponent<Web_LookScript>();

    pel::Log::Capture log;
    look->rotation = {0, glm::degrees(std::atan2(-0.5f, 1.2f)), 0};
    look->applyRotation();
    h.interact();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"CAST"});
    EXPECT_FALSE(h.hands->is_carrying);

    look->rotation = {0, glm::degrees(std::atan2(0.5f, 1.2f)), 0};
    look->applyRotation();
    h.interact();
    EXPECT_EQ(pressed, 1);
}

TEST(WebInteraction, AUiButtonIsClickedOnlyWhileInteractable)
{
    Hands h;
    pel::GameObject& widget = h.ahead("Screen Button", "UI Button", 1.2f, false);
    auto& button = widget.addComponent<pel::ui::Button>();
    int clicks = 0;
    button.onClick.addListener([&](const pel::Arg&) { ++clicks; });
    button.interactable = false;
    h.begin();
    pel::Log::Capture log;
    h.interact();
    EXPECT_TRUE(log.contains("UI Button"));
    EXPECT_EQ(clicks, 0);
    button.interactable = true;
    h.interact();
    EXPECT_EQ(clicks, 1);
}

TEST(WebInteraction, ASecondJoystickClickedWhileOneIsGrabbedReleasesTheGrab)
{
    Hands h;
    pel::GameObject& first = h.ahead("First", "Joystick", 1.2f, false);
    pel::GameObject& second = h.ahead("Second", "Joystick", 1.2f, false);
    second.transform().setPosition({0.6f, 1.6f, 1.2f});
    h.begin();
    h.interact();
    EXPECT_TRUE(h.hands->using_joystick);
    EXPECT_EQ(h.hands->joystick.get(), &first);
    auto* look = h.desktop->getComponent<Web_LookScript>();
    look->rotation = {0, glm::degrees(std::atan2(0.6f, 1.2f)), 0};
    look->applyRotation();
    h.interact();
    EXPECT_FALSE(h.hands->using_joystick);
    EXPECT_FALSE(h.hands->joystick);
    // And one more click grabs it.
    h.interact();
    EXPECT_EQ(h.hands->joystick.get(), &second);
}

TEST(WebInteraction, TheArrowsMoveTheCarriedObjectInEveryStateButNotWhilePaused)
{
    Hands h;
    pel::GameObject& bottle = h.ahead("Bottle", "Small Bottle", 1.0f);
    h.begin();
    h.interact();
    ASSERT_TRUE(h.hands->is_carrying);

    h.world.press("tab");  // the settings panel open
    float held = bottle.transform().localPosition().z;
    h.world.hold("upArrow", true);
    h.world.frames(5);
    h.world.hold("upArrow", false);
    h.world.frame();
    EXPECT_NEAR(bottle.transform().localPosition().z, held + 5 * 0.04f, 1e-3f);  // 2 m/s along the view for five frames
    h.world.press("tab");

    h.world.press("f1");  // paused: the frame time is 0
    float before = h.distanceToCamera(bottle);
    h.world.hold("downArrow", true);
    h.world.frames(10);
    h.world.hold("downArrow", false);
    h.world.frame();
    EXPECT_FLOAT_EQ(h.distanceToCamera(bottle), before);
    h.world.press("f1");
}

TEST(WebInteraction, AnObjectCarriedIsPutDownWhenTheInteractionStops)
{
    Hands h;
    pel::GameObject& bottle = h.ahead("Bottle", "rosetteBottle", 1.2f);
    h.begin();
    h.interact();
    ASSERT_TRUE(h.hands->is_carrying);
    // A scene change switches every behaviour off before anything is destroyed.
    h.hands->setEnabled(false);
    EXPECT_FALSE(h.hands->is_carrying);
    EXPECT_FALSE(h.hands->carried_object);
    EXPECT_EQ(bottle.transform().parent(), nullptr);
    EXPECT_FALSE(bottle.getComponent<pel::Rigidbody>()->isKinematic);
}

TEST(NamedOperation, ReachesABehaviourByItsRegisteredNameOnly)
{
    pel::test::TestScene scene;
    pel::GameObject& panel = scene->createObject("Panel");
    auto& target = panel.addComponent<PlayerTestSwitch>();
    EXPECT_TRUE(callNamedOperation(panel, "PlayerTestSwitch", "flip"));
    EXPECT_EQ(target.presses, 1);
    EXPECT_FALSE(callNamedOperation(panel, "PlayerTestSwitch", "explode"));
    EXPECT_FALSE(callNamedOperation(panel, "buttonControls", "isPressed"));
    EXPECT_EQ(target.presses, 1);
}

}
}
