// WebState_Playing: walk, look and interact; the way into the other three states.
#pragma once

#include "engine/core/ref.h"
#include "game/player/desktop/web_state.h"

namespace pel {
class GameObject;
}

namespace game {

class Web_LookScript;
class Web_MovementScript;
class Web_InteractionScript;

class WebState_Playing final : public WebState {
public:
    explicit WebState_Playing(Web_PlayerManager& manager);

    void OnEntry(Web_PlayerManager& manager) override;
    void OnExit(Web_PlayerManager& manager) override;
    void OnUpdate(Web_PlayerManager& manager) override;

    // A trigger volume met or left while this state is active.
    void triggerEntered(pel::GameObject& other);
    void triggerLeft();
    // "NPC Interact": into chatting with the crew member near, if it carries NPC_Controller_2.
    void interactWithNPC();

    pel::Ref<Web_LookScript> lookScript;
    pel::Ref<Web_MovementScript> movementScript;
    pel::Ref<Web_InteractionScript> interactionScript;
    // The crew member the player is standing at, or none.
    pel::Ref<pel::GameObject> NPC;
};

}
