// WebState_Pause: the settings panel with a free cursor and game time stopped.
#include "game/player/desktop/web_state_pause.h"

#include "engine/core/time.h"
#include "engine/input/cursor.h"
#include "game/player/desktop/web_player_manager.h"
#include "game/player/desktop/web_settings_script.h"
#include "game/player/desktop/web_state_playing.h"

namespace game {

void WebState_Pause::OnEntry(Web_PlayerManager& manager)
{
    subscribe("pause", [&manager](const auto&) { manager.ChangeState(*manager.webState_play); });
    // Esc leaves the settings panel here too, and with it the pause.
    subscribe("Escape", [&manager](const auto&) { manager.ChangeState(*manager.webState_play); });
    settingsScript->setSettingsUI(true);
    settingsScript->showPaused(true);
    pel::Cursor::free();
    pel::Time::setTimeScale(0);
}

void WebState_Pause::OnExit(Web_PlayerManager&)
{
    unsubscribeAll();
    pel::Time::setTimeScale(1);
    settingsScript->setSettingsUI(false);
    settingsScript->showPaused(false);
}

void WebState_Pause::OnUpdate(Web_PlayerManager&) {}

void WebState_Pause::setVolume(float volume) { changeVolume(volume); }

void WebState_Pause::setWindowMode(int mode) { changeWindowMode(mode); }

}
