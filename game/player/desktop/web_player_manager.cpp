// Web_PlayerManager: state changes, the frame step and the trigger forwarding.
#include "game/player/desktop/web_player_manager.h"

#include "engine/core/log.h"
#include "engine/input/player_input.h"
#include "game/player/desktop/web_state_chatting.h"
#include "game/player/desktop/web_state_pause.h"
#include "game/player/desktop/web_state_playing.h"
#include "game/player/desktop/web_state_ui_browsing.h"

namespace game {

// Runs the desktop player as one active state out of four that start builds. The frame step goes
// to the active state, while trigger, talk and settings calls reach a state only if it is the
// active one and handles them. The states swap themselves through ChangeState, mostly from input
// handlers they subscribed by way of action().
Web_PlayerManager::Web_PlayerManager() = default;
// Defined here and not in the header, because the unique_ptr members can destroy their states only
// where the state classes are complete types.
Web_PlayerManager::~Web_PlayerManager() = default;

void Web_PlayerManager::start()
{
    webState_play = std::make_unique<WebState_Playing>(*this);
    webState_browse = std::make_unique<WebState_UIBrowsing>(*this);
    webState_chat = std::make_unique<WebState_Chatting>(*this);
    webState_Pause = std::make_unique<WebState_Pause>(*this);
    if (auto* playerInput = getComponent<pel::PlayerInput>()) {
        inputMap = playerInput->currentActionMap();
        bindings_ = playerInput->actions.shared();
    }
    // Comes last: the playing state's entry looks up its actions in inputMap and switches to other
    // state objects later, so both must exist. Without a player-input component this call ends in
    // MissingReference.
    ChangeState(*webState_play);
}

void Web_PlayerManager::update()
{
    if (activePlayerState) activePlayerState->OnUpdate(*this);
}

void Web_PlayerManager::onTriggerEnter(pel::GameObject& other)
{
    if (activePlayerState == webState_play.get()) webState_play->triggerEntered(other);
}

void Web_PlayerManager::onTriggerExit(pel::GameObject&)
{
    if (activePlayerState == webState_play.get()) webState_play->triggerLeft();
}

void Web_PlayerManager::ChangeState(WebState& newState)
{
    // Exit runs before entry so that the old state's subscriptions are gone before the new one
    // adds its own; several states listen to the same action. Passing the active state again
    // leaves and re-enters it.
    if (activePlayerState) activePlayerState->OnExit(*this);
    activePlayerState = &newState;
    activePlayerState->OnEntry(*this);
}

void Web_PlayerManager::externalNPCInteract()
{
    pel::logDiagnostic("EXTERNAL INTERACT");
    if (activePlayerState && activePlayerState == webState_play.get()) {
        pel::logDiagnostic("EXTERNAL INTERACT PLAY");
        // This may switch to chatting, whose entry already makes the first interaction. The else
        // keeps the same call from also advancing the talk.
        webState_play->interactWithNPC();
    } else if (activePlayerState && activePlayerState == webState_chat.get()) {
        pel::logDiagnostic("EXTERNAL INTERACT CHAT");
        webState_chat->advance();
    }
}

void Web_PlayerManager::setVolume(float volume)
{
    if (activePlayerState && activePlayerState == webState_browse.get()) webState_browse->setVolume(volume);
    else if (activePlayerState && activePlayerState == webState_Pause.get()) webState_Pause->setVolume(volume);
}

void Web_PlayerManager::setWindowMode(int mode)
{
    if (activePlayerState && activePlayerState == webState_browse.get()) webState_browse->setWindowMode(mode);
    else if (activePlayerState && activePlayerState == webState_Pause.get()) webState_Pause->setWindowMode(mode);
}

pel::InputAction& Web_PlayerManager::action(std::string_view name) const
{
    if (!inputMap) throw pel::MissingReference("MissingReference: " + gameObject().path() + " has no player-input action map");
    return inputMap->action(name);
}

void Web_PlayerManager::reflect(pel::Reflector<Web_PlayerManager>& r)
{
    r.operation("externalNPCInteract", &Web_PlayerManager::externalNPCInteract)
        .operation("setVolume", &Web_PlayerManager::setVolume)
        .operation("setWindowMode", &Web_PlayerManager::setWindowMode);
}

PELAGORA_COMPONENT(Web_PlayerManager);

}
