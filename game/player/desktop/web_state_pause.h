// WebState_Pause: the settings panel is open, the cursor free and game time stopped.
#pragma once

#include "game/player/desktop/web_state.h"

namespace game {

class WebState_Pause final : public WebState {
public:
    explicit WebState_Pause(Web_PlayerManager& manager) : WebState(manager) {}

    void OnEntry(Web_PlayerManager& manager) override;
    void OnExit(Web_PlayerManager& manager) override;
    void OnUpdate(Web_PlayerManager& manager) override;

    void setVolume(float volume);
    void setWindowMode(int mode);
};

}
