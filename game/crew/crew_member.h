// CrewMember: what the six crew member controllers share. While nobody is near it babbles in its
// speech bubble (a line, then a silent pause); the player walking into its trigger volume is greeted
// and faced, and each interaction steps through the instruction lines and back to the greeting.
// The controllers differ in what an interaction does first, how they animate and how they turn.
#pragma once

#include <array>
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/physics/collider.h"
#include "engine/scene/reflection.h"

namespace game {

class CrewMember : public pel::Behaviour {
public:
    enum class NPC_state { Idle = 0, Greet = 1, Talk = 2 };
    // Babble: a line is showing; Rest: the bubble is empty.
    enum class babble_state { Babble = 0, Rest = 1 };
    enum class dialogue_state { Instruct = 0, Congrat = 1 };

    NPC_state currentState = NPC_state::Idle;
    // Set at scene start; nothing reads it.
    dialogue_state currentDialogueState = dialogue_state::Instruct;
    int currentDialogueIndex = 0;
    babble_state currentBabbleState = babble_state::Rest;
    int currentBabbleIndex = 0;
    // Physics-clock seconds.
    float timerStart_timestamp_s = 0;
    float timerDuration_s = 0;
    pel::Ref<pel::Collider> dialogue_collider;
    pel::Ref<pel::Collider> other_collider;
    bool isPlayerInteractable = true;
    pel::Ref<pel::Animation> AnimComponent;
    pel::Ref<pel::GameObject> other_player;
    pel::Ref<pel::GameObject> greeting_UI;
    pel::Ref<pel::GameObject> UI_text;
    pel::Ref<pel::GameObject> button_UI;
    std::string greeting_text;
    pel::List<std::string> instruction_dialogue;
    pel::List<std::string> babble_dialogue;
    float babble_chat_delay = 3;
    float babble_chat_duration = 4;
    pel::Vec3 player_head_offset{0, 1.6f, 0};
    pel::Ref<pel::GameObject> the_player;

    void start() override;
    void update() override;
    void onTriggerEnter(pel::GameObject& other) override;
    void onTriggerExit(pel::GameObject& other) override;

    // Advances the conversation; called by the talk button and the desktop chat state.
    virtual void genericInteract();
    // The bubble label's text.
    virtual void updateDialogue(const std::string& newText);
    // The babble phase starts now (physics clock) and lasts time seconds.
    void restartBabbleTimer(float time);
    bool runBabbleTimer() const;

protected:
    // The fields every controller lists, in their order; the controllers add theirs around them.
    template <class T>
    static void reflectUpToAnimation(pel::Reflector<T>& r, bool withDialogueIndex);
    template <class T>
    static void reflectFromPlayer(pel::Reflector<T>& r, bool withTalkButton);
    template <class T>
    static void reflectOperations(pel::Reflector<T>& r);

    // The steps that differ between controllers.
    virtual void onStartTalking() {}
    virtual void onBackToGreeting() {}
    virtual bool staysUpright() const { return true; }
    virtual bool hasTalkButton() const { return true; }

    // An instruction line: typed out when the label carries a typewriter, else shown at once.
    void typeInstruction(const std::string& line);
    // The greeting and instruction step of an interaction (only with a player remembered).
    void conversationStep();
    // What the lab-handing controllers do: the transfer request, then the logged conversation step.
    void handOverThenConverse();

private:
    void faceBubble();
    void turnTowardPlayer();
    void advanceBabble();
};

}

namespace pel {
template <>
struct EnumNames<game::CrewMember::NPC_state> {
    static constexpr std::array names{"Idle", "Greet", "Talk"};
};
template <>
struct EnumNames<game::CrewMember::babble_state> {
    static constexpr std::array names{"Babble", "Rest"};
};
template <>
struct EnumNames<game::CrewMember::dialogue_state> {
    static constexpr std::array names{"Instruct", "Congrat"};
};
}

namespace game {

template <class T>
void CrewMember::reflectUpToAnimation(pel::Reflector<T>& r, bool withDialogueIndex)
{
    r.field("currentState", &CrewMember::currentState).field("currentDialogueState", &CrewMember::currentDialogueState);
    if (withDialogueIndex) r.field("currentDialogueIndex", &CrewMember::currentDialogueIndex);
    r.field("currentBabbleState", &CrewMember::currentBabbleState)
        .field("currentBabbleIndex", &CrewMember::currentBabbleIndex)
        .field("timerStart_timestamp_s", &CrewMember::timerStart_timestamp_s)
        .field("timerDuration_s", &CrewMember::timerDuration_s)
        .field("dialogue_collider", &CrewMember::dialogue_collider)
        .field("other_collider", &CrewMember::other_collider)
        .field("isPlayerInteractable", &CrewMember::isPlayerInteractable)
        .field("AnimComponent", &CrewMember::AnimComponent);
}

template <class T>
void CrewMember::reflectFromPlayer(pel::Reflector<T>& r, bool withTalkButton)
{
    r.field("other_player", &CrewMember::other_player).field("greeting_UI", &CrewMember::greeting_UI).field("UI_text", &CrewMember::UI_text);
    if (withTalkButton) r.field("button_UI", &CrewMember::button_UI);
    r.field("greeting_text", &CrewMember::greeting_text)
        .field("instruction_dialogue", &CrewMember::instruction_dialogue)
        .field("babble_dialogue", &CrewMember::babble_dialogue)
        .field("babble_chat_delay", &CrewMember::babble_chat_delay)
        .field("babble_chat_duration", &CrewMember::babble_chat_duration)
        .field("player_head_offset", &CrewMember::player_head_offset);
}

template <class T>
void CrewMember::reflectOperations(pel::Reflector<T>& r)
{
    r.operation("genericInteract", &CrewMember::genericInteract).operation("updateDialogue", &CrewMember::updateDialogue);
}

}
