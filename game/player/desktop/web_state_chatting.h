// WebState_Chatting: talking to a crew member; look only, each "NPC Interact" the next line.
#pragma once

#include "engine/core/ref.h"
#include "game/player/desktop/web_state.h"

namespace game {

class Web_LookScript;
class NPC_Controller_2;

class WebState_Chatting final : public WebState {
public:
    explicit WebState_Chatting(Web_PlayerManager& manager);

    void OnEntry(Web_PlayerManager& manager) override;
    void OnExit(Web_PlayerManager& manager) override;
    void OnUpdate(Web_PlayerManager& manager) override;

    // The next dialogue line ("NPC Interact", or the manager's external interaction).
    void advance();

    pel::Ref<Web_LookScript> lookScript;
    pel::Ref<NPC_Controller_2> NPC_ref;
};

}
