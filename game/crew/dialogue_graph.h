// DialogueNode and DialogueGraph: the dialogue-graph crew member's conversation. A node holds a
// line and numbered edges (choice number -> index of the next node); edge 0 means continue.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/list.h"

namespace game {

struct DialogueNode {
    std::string name;
    std::string dialogue;
    std::unordered_map<int, int> edges;

    DialogueNode() { edges.reserve(10); }
    DialogueNode(std::string nodeName, std::string line) : DialogueNode()
    {
        name = std::move(nodeName);
        dialogue = std::move(line);
    }
};

struct DialogueGraph {
    // Neither constructor creates the node slots; the owner sizes graph.
    pel::List<DialogueNode> graph;
    // Nodes in use.
    int graph_size = 0;

    DialogueGraph() = default;
    explicit DialogueGraph(int size) : graph_size(size) {}
};

}
