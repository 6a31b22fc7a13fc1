// WebState_UIBrowsing: the settings panel with a free cursor.
#include "game/player/desktop/web_state_ui_browsing.h"

#include "engine/core/log.h"
#include "engine/input/cursor.h"
#include "game/player/desktop/web_player_manager.h"
#include "game/player/desktop/web_settings_script.h"
#include "game/player/desktop/web_state_playing.h"

namespace game {

// Shows the settings panel on entry and hides it on exit, with both subscribed actions leading
// back to playing. The frame step only logs, which is why look and movement stand still. Volume
// and window mode pass straight to the shared setters.
void WebState_UIBrowsing::OnEntry(Web_PlayerManager& manager)
{
    subscribe("Toggle Settings Menu", [&manager](const auto&) { manager.ChangeState(*manager.webState_play); });
    // Esc leaves a panel, this one too.
    subscribe("Escape", [&manager](const auto&) { manager.ChangeState(*manager.webState_play); });
    settingsScript->setSettingsUI(true);
    pel::Cursor::free();
}

void WebState_UIBrowsing::OnExit(Web_PlayerManager&)
{
    unsubscribeAll();
    // The cursor stays free here; locking it is left to the playing state's entry.
    settingsScript->setSettingsUI(false);
}

void WebState_UIBrowsing::OnUpdate(Web_PlayerManager&) { pel::logDiagnostic("browse"); }

void WebState_UIBrowsing::setVolume(float volume) { changeVolume(volume); }

void WebState_UIBrowsing::setWindowMode(int mode) { changeWindowMode(mode); }

}
