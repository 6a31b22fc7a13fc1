// NPC_Controller: the dialogue-graph crew member. Its conversation is a small graph built at scene
// start; a choice number follows that edge of the current node (0: continue). While the player
// stands in its volume it shows its greeting bubble, swapped for the dialogue panel while the
// desktop player is in its chat state.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/physics/collider.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/scene/reflection.h"
#include "engine/ui/text.h"
#include "game/crew/dialogue_graph.h"

namespace game {

class NPC_Controller : public pel::Behaviour {
public:
    pel::Ref<pel::SphereCollider> dialogue_collider;
    pel::Ref<pel::Collider> other_collider;
    pel::Ref<pel::GameObject> other_player;
    // Entry k - 1 is choice k's panel.
    pel::List<pel::Ref<pel::GameObject>> option_panel_array;
    bool dialogue_in_progress = false;
    int dialogue_graph_index = 0;
    pel::Ref<pel::GameObject> dialogue_UI;
    pel::Ref<pel::ui::Text> dialogue_UI_text;
    pel::Ref<pel::GameObject> continue_prompt_text;
    // Not used: option_panel_array serves instead.
    pel::Ref<pel::GameObject> option_1_panel;
    pel::Ref<pel::GameObject> option_2_panel;
    pel::Ref<pel::GameObject> option_3_panel;
    pel::Ref<pel::GameObject> greeting_UI;
    DialogueGraph dialogue_graph;

    void start() override;
    void update() override;
    void onTriggerEnter(pel::GameObject& other) override;
    void onTriggerExit(pel::GameObject& other) override;

    // Follows edge option of the current node if it has one, then refreshes the panel.
    void traverseDialogue(int option);
    void updateDialogueUI();
    void updateDialogueText(const std::string& newText);
    // The first plain text label on ui_element or below it.
    void updateScreenSpaceText(pel::GameObject& ui_element, const std::string& newText);
    void updateWorldSpaceText(const std::string& newtext);

    static void reflect(pel::Reflector<NPC_Controller>& r);

private:
    void buildGraph();
};

}
