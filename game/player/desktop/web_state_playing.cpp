// WebState_Playing: look and movement each frame; interaction, settings, pause and crew members.
#include "game/player/desktop/web_state_playing.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/cursor.h"
#include "game/crew/npc_controller.h"
#include "game/crew/npc_controller_2.h"
#include "game/player/desktop/web_interaction_script.h"
#include "game/player/desktop/web_look_script.h"
#include "game/player/desktop/web_movement_script.h"
#include "game/player/desktop/web_player_manager.h"
#include "game/player/desktop/web_state_chatting.h"
#include "game/player/desktop/web_state_pause.h"
#include "game/player/desktop/web_state_ui_browsing.h"

namespace game {

WebState_Playing::WebState_Playing(Web_PlayerManager& manager)
    : WebState(manager),
      lookScript(manager.getComponent<Web_LookScript>()),
      movementScript(manager.getComponent<Web_MovementScript>()),
      interactionScript(manager.getComponent<Web_InteractionScript>())
{
}

void WebState_Playing::OnEntry(Web_PlayerManager& manager)
{
    pel::Cursor::lock();
    subscribe("Toggle Settings Menu", [&manager](const auto&) { manager.ChangeState(*manager.webState_browse); });
    subscribe("NPC Interact", [this](const auto&) { interactWithNPC(); });
    subscribe("Interact", [this](const auto&) { interactionScript->BeamWhateverThePlayerIsLookingAt(); });
    subscribe("Pause", [&manager](const auto&) { manager.ChangeState(*manager.webState_Pause); });
    pel::Time::setTimeScale(1);
}

void WebState_Playing::OnExit(Web_PlayerManager&) { unsubscribeAll(); }

void WebState_Playing::OnUpdate(Web_PlayerManager&)
{
    lookScript->LookUpdate();
    movementScript->MoveUpdate();
}

void WebState_Playing::triggerEntered(pel::GameObject& other)
{
    if (!other.compareTag("NPC")) return;
    pel::logDiagnostic("NPC TRIGGER");
    NPC = &other;
}

void WebState_Playing::triggerLeft() { NPC = nullptr; }

void WebState_Playing::interactWithNPC()
{
    // Chatting is talking to the controller that steps through lines, or standing at the
    // dialogue-graph crew member, whose panel shows while the player chats; other crew members are
    // no one to chat with.
    if (NPC && (NPC->getComponent<NPC_Controller_2>() || NPC->getComponent<NPC_Controller>()))
        stateManager.ChangeState(*stateManager.webState_chat);
}

}
