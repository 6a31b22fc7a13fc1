// WebState: the subscriptions a state holds while it is active.
#include "game/player/desktop/web_state.h"

#include "game/player/desktop/web_player_manager.h"
#include "game/player/desktop/web_settings_script.h"

namespace game {

WebState::WebState(Web_PlayerManager& manager)
    : stateManager(manager), settingsScript(manager.getComponent<Web_SettingsScript>())
{
}

void WebState::subscribe(std::string_view action, pel::InputAction::Handler handler)
{
    pel::InputAction& a = stateManager.action(action);
    // With the manager as owner the handler runs inside its hook guard and goes with it.
    subscriptions_.emplace_back(&a, a.onPerformed(std::move(handler), &stateManager));
}

void WebState::unsubscribeAll()
{
    for (auto [action, id] : subscriptions_) action->unsubscribe(id);
    subscriptions_.clear();
}

}
