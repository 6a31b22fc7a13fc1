// WebState_Chatting: the conversation with the crew member the playing state stood at.
#include "game/player/desktop/web_state_chatting.h"

#include "engine/core/log.h"
#include "game/crew/npc_controller_2.h"
#include "game/player/desktop/web_look_script.h"
#include "game/player/desktop/web_player_manager.h"
#include "game/player/desktop/web_state_playing.h"
#include "game/player/desktop/web_state_ui_browsing.h"

namespace game {

WebState_Chatting::WebState_Chatting(Web_PlayerManager& manager)
    : WebState(manager), lookScript(manager.getComponent<Web_LookScript>())
{
}

void WebState_Chatting::OnEntry(Web_PlayerManager& manager)
{
    // The way out first, so that a conversation that fails cannot leave the player stuck here.
    subscribe("Toggle Settings Menu", [&manager](const auto&) { manager.ChangeState(*manager.webState_browse); });
    subscribe("Escape", [&manager](const auto&) { manager.ChangeState(*manager.webState_play); });
    subscribe("NPC Interact", [this](const auto&) { advance(); });
    NPC_ref = manager.webState_play->NPC->getComponent<NPC_Controller_2>();
    // The dialogue-graph crew member has no lines to step: its panel's controls lead the talk.
    if (!NPC_ref) return;
    NPC_ref->genericInteract();
    pel::logDiagnostic("GENERIC INTERACT CALLED");
}

void WebState_Chatting::OnExit(Web_PlayerManager&) { unsubscribeAll(); }

void WebState_Chatting::OnUpdate(Web_PlayerManager&) { lookScript->LookUpdate(); }

void WebState_Chatting::advance()
{
    pel::logDiagnostic("Player Interact Attempt");
    if (NPC_ref) NPC_ref->genericInteract();
}

}
