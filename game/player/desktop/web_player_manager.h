// Web_PlayerManager: the desktop player's state machine (playing, UI browsing, chatting, pause).
// It creates the four states at scene start, forwards the frame step to the active one, switches
// states on request, and hands trigger volumes met by the player to the playing state.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/input/input_action_map.h"
#include "engine/scene/reflection.h"
#include "game/player/desktop/web_state.h"

namespace game {

class WebState_Playing;
class WebState_UIBrowsing;
class WebState_Chatting;
class WebState_Pause;

class Web_PlayerManager : public pel::Behaviour {
public:
    Web_PlayerManager();
    ~Web_PlayerManager() override;

    // None before the first change.
    WebState* activePlayerState = nullptr;
    std::unique_ptr<WebState_Playing> webState_play;
    std::unique_ptr<WebState_UIBrowsing> webState_browse;
    std::unique_ptr<WebState_Chatting> webState_chat;
    std::unique_ptr<WebState_Pause> webState_Pause;
    // The player-input component's current map, taken at scene start.
    pel::InputActionMap* inputMap = nullptr;

    void start() override;
    void update() override;
    void onTriggerEnter(pel::GameObject& other) override;
    void onTriggerExit(pel::GameObject& other) override;

    void ChangeState(WebState& newState);
    // Bound to scene events (a crew member's talk button): starts or advances a conversation.
    void externalNPCInteract();
    // The settings panel's volume and window-mode controls reach the setters that the browsing
    // and pause states offer; in the other states the panel is hidden and these do nothing.
    void setVolume(float volume);
    void setWindowMode(int mode);

    // An action of inputMap by name, letter case ignored; throws MissingReference when absent.
    pel::InputAction& action(std::string_view name) const;

    static void reflect(pel::Reflector<Web_PlayerManager>& r);

private:
    // Keeps the bindings that inputMap belongs to alive as long as the manager.
    std::shared_ptr<pel::InputActionAsset> bindings_;
};

}
