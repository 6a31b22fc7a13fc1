// WebState: one state of the desktop player's state machine. States subscribe to their input
// actions on entry and unsubscribe on exit; the manager forwards the frame step to the active one.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/input_action.h"

namespace game {

class Web_PlayerManager;
class Web_SettingsScript;

class WebState {
public:
    explicit WebState(Web_PlayerManager& manager);
    virtual ~WebState() = default;
    WebState(const WebState&) = delete;
    WebState& operator=(const WebState&) = delete;

    virtual void OnEntry(Web_PlayerManager& manager) = 0;
    virtual void OnExit(Web_PlayerManager& manager) = 0;
    virtual void OnUpdate(Web_PlayerManager& manager) = 0;

    Web_PlayerManager& stateManager;
    pel::Ref<Web_SettingsScript> settingsScript;

protected:
    // Subscribes to the performed notification of the manager's action by that name (letter case
    // ignored); unsubscribeAll drops every subscription this state holds. The subscriptions are
    // owned by the manager, so they also go when it is destroyed.
    void subscribe(std::string_view action, pel::InputAction::Handler handler);
    void unsubscribeAll();

private:
    std::vector<std::pair<pel::InputAction*, int>> subscriptions_;
};

}
