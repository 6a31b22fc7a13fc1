// Test support for the crew: a scene (its own, or one another fixture builds) with a player tagged
// "Player" and crew members built in code, each with a trigger volume, a clip player, an animation
// controller, a bubble, a label and a button.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/crew/crew_member.h"
#include "support/frame_runner.h"

namespace game::test {

inline pel::Asset<pel::AnimationClip> emptyClip(const std::string& name, bool loop)
{
    auto clip = std::make_shared<pel::AnimationClip>();
    clip->name = name;
    clip->loop = loop;
    return pel::Asset<pel::AnimationClip>(clip, "anim/crew/" + name + ".json");
}

inline pel::Asset<pel::AnimatorController> talkingController()
{
    auto controller = std::make_shared<pel::AnimatorController>();
    controller->parameters = {{"isTalking", false}, {"turn", false}};
    controller->states = {{"idle", {}}};
    return pel::Asset<pel::AnimatorController>(controller, "anim/crew/crew_controller.json");
}

class CrewScene {
    // First, so that it is built before `scene` points into it.
    std::optional<pel::test::TestScene> own_;

public:
    // In a scene of its own, the active one, with the clock at zero.
    CrewScene() : own_(std::in_place), scene(&**own_) { addPlayer(); }
    // In a scene another fixture owns and has made the active one.
    explicit CrewScene(pel::Scene& host) : scene(&host) { addPlayer(); }
    CrewScene(const CrewScene&) = delete;
    CrewScene& operator=(const CrewScene&) = delete;

    // A crew member at position facing +z, with three instruction lines and two babble lines.
    template <class T>
    T& addCrew(pel::Vec3 position = pel::Vec3(0, 0, 0))
    {
        crew = &scene->createObject("Crew");
        crew->setTag("NPC");
        crew->transform().setPosition(position);
        crew->addComponent<pel::BoxCollider>().isTrigger = true;
        auto& clips = crew->addComponent<pel::Animation>();
        clips.playAutomatically = false;
        clips.clips = {emptyClip("talk", true), emptyClip("stand", false), emptyClip("standing_idle_fixed", true)};
        crew->addComponent<pel::Animator>().controller = talkingController();

        bubble = &scene->createObject("Bubble", crew);
        bubble->transform().setLocalPosition(pel::Vec3(0, 2.3f, 0));
        label = &scene->createObject("Label", bubble);
        label->addComponent<pel::ui::Text>();
        button = &scene->createObject("TalkButton", bubble);
        button->addComponent<pel::ui::Button>();

        T& member = crew->addComponent<T>();
        member.greeting_UI = bubble;
        member.UI_text = label;
        member.button_UI = button;
        member.greeting_text = "Hello";
        member.instruction_dialogue = {"one", "two", "three"};
        member.babble_dialogue = {"a", "b"};
        member.babble_chat_delay = 2;
        member.babble_chat_duration = 3;
        member.isPlayerInteractable = true;
        member.player_head_offset = pel::Vec3(0, 1.6f, 0);
        return member;
    }

    void begin()
    {
        scene->begin();
        frames(1);
    }
    void frames(int count) { pel::test::runFrames(*scene, count); }
    // Frames until the physics clock has run this many more seconds.
    void seconds(double s) { frames(static_cast<int>(s / 0.02 + 0.5)); }

    const std::string& text() const { return label->getComponent<pel::ui::Text>()->text; }
    pel::Animation& clips() const { return *crew->getComponent<pel::Animation>(); }
    pel::Animator& animator() const { return *crew->getComponent<pel::Animator>(); }
    pel::ui::Button& talkButton() const { return *button->getComponent<pel::ui::Button>(); }

    pel::Scene* const scene;
    pel::GameObject* player = nullptr;
    pel::GameObject* crew = nullptr;
    pel::GameObject* bubble = nullptr;
    pel::GameObject* label = nullptr;
    pel::GameObject* button = nullptr;

private:
    void addPlayer()
    {
        player = &scene->createObject("Player");
        player->setTag("Player");
        player->transform().setPosition(pel::Vec3(0, 0, -4));
    }
};

}
