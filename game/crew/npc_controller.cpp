// NPC_Controller: scene start with the fixed test conversation, the panel refresh, the chat check
// each frame and the trigger volume.
#include "game/crew/npc_controller.h"

#include "game/player/desktop/web_player_manager.h"
#include "game/player/desktop/web_state_chatting.h"

namespace game {

// Runs a fixed test conversation for a character and shows it on UI panels. Entering the trigger
// volume remembers the player, and each frame that player's state decides between the greeting and
// the dialogue panel. traverseDialogue moves dialogue_graph_index along an edge and refreshes the
// text, the prompt and the option panels from the new node. At scene start the graph must be built
// before the first refresh, which reads node 0.
void NPC_Controller::start()
{
    dialogue_in_progress = false;
    dialogue_graph_index = 0;
    other_collider = nullptr;
    other_player = nullptr;
    dialogue_collider = getComponent<pel::SphereCollider>();
    dialogue_UI->setActive(false);
    greeting_UI->setActive(false);
    buildGraph();
    updateDialogueUI();
}

void NPC_Controller::update()
{
    if (!other_player) return;
    auto* manager = other_player->getComponent<Web_PlayerManager>();
    // The test of webState_chat keeps a manager without a chat state from counting as chatting
    // when its active state is null too.
    dialogue_in_progress = manager && manager->webState_chat && manager->activePlayerState == manager->webState_chat.get();
    dialogue_UI->setActive(dialogue_in_progress);
    greeting_UI->setActive(!dialogue_in_progress);
}

void NPC_Controller::onTriggerEnter(pel::GameObject& other)
{
    // Other objects are ignored on entry, so other_player is set only to something tagged Player.
    if (!other.compareTag("Player")) return;
    other_collider = other.getComponent<pel::Collider>();
    other_player = &other;
    greeting_UI->setActive(true);
}

// Any exit forgets the player, whatever left.
void NPC_Controller::onTriggerExit(pel::GameObject&)
{
    other_collider = nullptr;
    other_player = nullptr;
    greeting_UI->setActive(false);
}

// An option without an edge leaves the index where it is and shows the same node again. From node
// 1, option 2 leads to node 4, while option 3 changes nothing.
void NPC_Controller::traverseDialogue(int option)
{
    const DialogueNode& node = dialogue_graph.graph[static_cast<std::size_t>(dialogue_graph_index)];
    if (auto edge = node.edges.find(option); edge != node.edges.end()) dialogue_graph_index = edge->second;
    updateDialogueUI();
}

void NPC_Controller::updateDialogueUI()
{
    // Checks against the nodes in use, not the slots: graph_size is 6 although the list has 10.
    if (dialogue_graph_index < 0 || dialogue_graph_index >= dialogue_graph.graph_size) return;
    const DialogueNode& node = dialogue_graph.graph[static_cast<std::size_t>(dialogue_graph_index)];
    updateDialogueText(node.dialogue);
    // The prompt shows only when continuing is the sole edge. Node 0 has just edge 0 and shows it;
    // node 1 has edges 0, 1 and 2, so the prompt is hidden and panels 1 and 2 are shown. Option k
    // belongs to panel k - 1.
    continue_prompt_text->setActive(node.edges.count(0) && node.edges.size() < 2);
    for (int k = 1; k <= option_panel_array.count(); ++k)
        option_panel_array[static_cast<std::size_t>(k - 1)]->setActive(node.edges.count(k) != 0);
}

void NPC_Controller::updateDialogueText(const std::string& newText) { dialogue_UI_text->text = newText; }

void NPC_Controller::updateScreenSpaceText(pel::GameObject& ui_element, const std::string& newText)
{
    auto* label = ui_element.getComponentInChildren<pel::ui::Text>();
    if (!label) throw pel::MissingReference("MissingReference: " + ui_element.path() + " has no text label");
    label->text = newText;
}

void NPC_Controller::updateWorldSpaceText(const std::string&) {}

void NPC_Controller::buildGraph()
{
    dialogue_graph = DialogueGraph(6);
    // The constructor only sets graph_size, so the slots must exist before node() writes to them
    // by index.
    dialogue_graph.graph.resize(10);
    auto node = [this](std::size_t index, const char* name, const char* line, std::initializer_list<std::pair<const int, int>> edges) {
        DialogueNode& n = dialogue_graph.graph[index];
        // Replaces the whole node, so no edges from an earlier build remain.
        n = DialogueNode(name, line);
        for (const auto& edge : edges) n.edges.insert(edge);
    };
    node(0, "greeting", "hi!", {{0, 1}});
    node(1, "text", "text_10", {{0, 2}, {1, 3}, {2, 4}});
    node(2, "text_anger", "text_10!!!!!!!", {{0, 1}});
    node(3, "yes", "yes", {{0, 5}});
    node(4, "no", "no", {{0, 5}});
    // Leads to itself, so continuing from the last line shows it again and the index stays in
    // range.
    node(5, "done", "done", {{0, 5}});
}

void NPC_Controller::reflect(pel::Reflector<NPC_Controller>& r)
{
    r.field("dialogue_collider", &NPC_Controller::dialogue_collider)
        .field("other_collider", &NPC_Controller::other_collider)
        .field("other_player", &NPC_Controller::other_player)
        .field("option_panel_array", &NPC_Controller::option_panel_array)
        .field("dialogue_in_progress", &NPC_Controller::dialogue_in_progress)
        .field("dialogue_graph_index", &NPC_Controller::dialogue_graph_index)
        .field("dialogue_UI", &NPC_Controller::dialogue_UI)
        .field("dialogue_UI_text", &NPC_Controller::dialogue_UI_text)
        .field("continue_prompt_text", &NPC_Controller::continue_prompt_text)
        .field("option_1_panel", &NPC_Controller::option_1_panel)
        .field("option_2_panel", &NPC_Controller::option_2_panel)
        .field("option_3_panel", &NPC_Controller::option_3_panel)
        .field("greeting_UI", &NPC_Controller::greeting_UI)
        .operation("traverseDialogue", &NPC_Controller::traverseDialogue)
        .operation("updateDialogueUI", &NPC_Controller::updateDialogueUI)
        .operation("updateDialogueText", &NPC_Controller::updateDialogueText)
        .operation("updateWorldSpaceText", &NPC_Controller::updateWorldSpaceText);
}

PELAGORA_COMPONENT(NPC_Controller);

}
