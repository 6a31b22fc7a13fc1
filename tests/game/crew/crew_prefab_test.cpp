// The crew prefabs: each wakes and animates without a complaint, wires its bubble, label and button,
// and a player walking into the real trigger volume is greeted and talked to.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/physics/physics_fixture.h"
#include "game/crew/npc_controller_2.h"
#include "game/crew/npc_controller_bubble_scientist.h"
#include "support/frame_runner.h"

namespace game {
namespace {

using State = CrewMember::NPC_state;

struct CrewPrefab {
    const char* prefab;
    const char* controller;
    // Whether the prefab has a Bubble/TalkButton child, which button_UI must then refer to.
    bool talkButton;
    // Whether the prefab's root object carries an Animator.
    bool animator;
};

// The controller column is compared with typeName(), so it must match the component's type name
// exactly. The supertech is the one without a talk button, and it and the bubble scientist are the
// two with an Animator.
const CrewPrefab prefabs[] = {
    {"crew_member", "NPC_Controller_2", true, false},
    {"crew_member_supertech", "NPC_Controller_ScorpionWorker", false, true},
    {"crew_member_3", "NPC_Controller_3", true, false},
    {"crew_member_bubble_scientist", "NPC_Controller_BubbleScientist", true, true},
    {"crew_member_chief_scientist", "NPC_Controller_ChiefScientist", true, false},
    {"crew_member_chief_scientist_nutrient", "NPC_Controller_ChiefScientistNutrient", true, false},
};

TEST(CrewPrefabs, EachWakesBabblesAndAnimatesItsFigureWithoutAComplaint)
{
    // An ASSERT that fails leaves the whole test, so the rows after it are not run; a failed
    // EXPECT lets the loop go on.
    for (const CrewPrefab& p : prefabs) {
        SCOPED_TRACE(p.prefab);
        pel::test::TestScene scene;
        // Made before the scene begins, because the controllers look up the object tagged "Player"
        // at scene start.
        auto& player = scene->createObject("Player");
        player.setTag("Player");
        player.transform().setPosition(pel::Vec3(0, 0, -4));
        pel::GameObject& crew = pel::loadPrefabInto(*scene, p.prefab);
        // Opened between loading and begin, so it covers what the components log as they wake and
        // afterwards, but not the loading itself.
        pel::Log::Capture log;
        scene->begin();
        pel::test::runFrames(*scene, 10);

        EXPECT_EQ(crew.tag(), "NPC");
        // Asked for by base class, which suits every row; typeName() below then tells which
        // controller was found.
        auto* controller = crew.getComponent<CrewMember>();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->typeName(), p.controller);
        // Looks on the crew member's own object, where the trigger volume has to be for the
        // controller beside it to receive the enter and exit calls.
        auto* volume = crew.getComponent<pel::Collider>();
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(volume->isTrigger) << "the crew member's own collider is its trigger volume";
        for (const char* part : {"Body", "Head", "LeftArm", "RightArm"})
            EXPECT_NE(crew.transform().find(part), nullptr) << "the crew clips move " << part;

        pel::GameObject* bubble = controller->greeting_UI.get();
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->path(), crew.path() + "/Bubble");
        ASSERT_NE(bubble->getComponent<pel::ui::Canvas>(), nullptr);
        EXPECT_TRUE(bubble->getComponent<pel::ui::Canvas>()->isWorld());
        ASSERT_NE(controller->UI_text.get(), nullptr);
        // Nobody has come near in these ten frames, so the label must hold the first babble line.
        EXPECT_EQ(controller->UI_text->getComponent<pel::ui::TextLabel>()->text, controller->babble_dialogue[0]);
        // The lookup yields null where there is no button, so its presence is compared with the
        // table before it is used.
        pel::Transform* button = crew.transform().find("Bubble/TalkButton");
        EXPECT_EQ(button != nullptr, p.talkButton);
        if (p.talkButton) {
            EXPECT_EQ(controller->button_UI.get(), &button->gameObject());
        }

        // Every clip and every flag the controllers and the hand-over use, on this figure.
        if (auto* clips = crew.getComponent<pel::Animation>()) {
            // The frames after each play let the clip act on the figure, so a complaint raised
            // while animating also reaches the log.
            for (const char* clip : {"talk", "stand", "standing_idle_fixed"}) {
                EXPECT_TRUE(clips->play(clip)) << clip;
                pel::test::runFrames(*scene, 5);
            }
        }
        auto* animator = crew.getComponent<pel::Animator>();
        EXPECT_EQ(animator != nullptr, p.animator);
        // Each flag is held for five frames and cleared before the next is set, so the two are
        // tried one at a time.
        if (animator) {
            for (const char* flag : {"isTalking", "turn"}) {
                animator->setBool(flag, true);
                pel::test::runFrames(*scene, 5);
                animator->setBool(flag, false);
            }
        }
        // The bubble label's typewriter notes each enable; anything else is a complaint.
        for (const auto& line : log.lines())
            if (line != "On Enable!") ADD_FAILURE() << "logged: " << line;
    }
}

// The scene is never begun, so the reference must already be in place once the prefab is loaded
// and cannot come from a lookup at scene start.
TEST(CrewPrefabs, TheBubbleScientistTalksThroughItsOwnAnimator)
{
    pel::test::TestScene scene;
    pel::GameObject& crew = pel::loadPrefabInto(*scene, "crew_member_bubble_scientist");
    auto* controller = crew.getComponent<NPC_Controller_BubbleScientist>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->animator.get(), crew.getComponent<pel::Animator>());
}

// Unlike the conversation tests, nothing here calls the trigger handlers directly: physics must
// report the entry and the exit as the body moves.
TEST(CrewPrefabs, APlayerWalkingIntoTheVolumeIsGreetedFacedAndTalkedTo)
{
    pel::test::PhysicsScene world;
    pel::GameObject& crew = pel::loadPrefabInto(world.scene(), "crew_member");
    auto& player = world.object("Player", pel::Vec3(0, 1, -5));
    player.setTag("Player");
    auto& body = player.addComponent<pel::CharacterController>();
    world.begin();
    world.frame();
    auto& controller = *crew.getComponent<NPC_Controller_2>();
    auto& label = *crew.transform().find("Bubble/Label")->gameObject().getComponent<pel::ui::Text>();
    // Moves along z by one step per frame, so the world is updated after every step and the
    // volume's edge is crossed gradually rather than in one jump.
    auto walk = [&](float step, int frames) {
        for (int i = 0; i < frames; ++i) {
            body.move(pel::Vec3(0, 0, step));
            world.frame();
        }
    };

    // Twenty steps of 0.1 cover 2 units, from z = -5 to -3.
    walk(0.1f, 20);  // to z = -3, outside the volume
    EXPECT_EQ(controller.currentState, State::Idle);
    // Another 2 units would bring the player to z = -1 at most, near enough to be greeted.
    walk(0.1f, 20);  // up to the figure, inside the volume
    EXPECT_EQ(controller.currentState, State::Greet);
    EXPECT_EQ(label.text, controller.greeting_text);
    EXPECT_LT(player.transform().position().z, -0.5f) << "the figure itself is solid";

    // The bubble's front (what a canvas shows) is toward the player.
    auto& canvas = *crew.transform().find("Bubble")->gameObject().getComponent<pel::ui::Canvas>();
    // A ray from 0.7 above the player's position to the middle of the canvas; it has to hit the
    // side that shows. The bubble's forward points away from the player, so the shown side is the
    // one against its forward.
    pel::Vec3 eye = player.transform().position() + pel::Vec3(0, 0.7f, 0);
    pel::Vec2 point;
    EXPECT_TRUE(canvas.intersect(eye, glm::normalize(canvas.transform().position() - eye), point).has_value());

    // Forty steps back undo the whole approach and end the greeting; walking in again must greet
    // anew, so a visit leaves nothing behind that blocks the next.
    walk(-0.1f, 40);
    EXPECT_EQ(controller.currentState, State::Idle);
    walk(0.1f, 40);
    // The click needs a partner, so without this greeting the checks that follow would mean
    // nothing.
    ASSERT_EQ(controller.currentState, State::Greet);
    crew.transform().find("Bubble/TalkButton")->gameObject().getComponent<pel::ui::Button>()->click();
    EXPECT_EQ(controller.currentState, State::Talk);
    // The label fills gradually, so comparing it with the full line straight after the click would
    // be too early.
    for (int i = 0; i < 200; ++i) world.frame();  // the line types out
    EXPECT_EQ(label.text, controller.instruction_dialogue[0]);
    // Checked after those 200 frames, so the clip must still be running long after the click that
    // started it.
    EXPECT_TRUE(crew.getComponent<pel::Animation>()->isPlaying("talk"));
}

}
}
