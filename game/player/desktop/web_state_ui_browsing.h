// WebState_UIBrowsing: the settings panel is open and the cursor free; game time runs on while
// look and movement stop.
#pragma once

#include "game/player/desktop/web_state.h"

namespace game {

class WebState_UIBrowsing final : public WebState {
public:
    explicit WebState_UIBrowsing(Web_PlayerManager& manager) : WebState(manager) {}

    void OnEntry(Web_PlayerManager& manager) override;
    void OnExit(Web_PlayerManager& manager) override;
    void OnUpdate(Web_PlayerManager& manager) override;

    void setVolume(float volume);
    void setWindowMode(int mode);
};

}
