// The dialogue-graph crew member: walking its fixed conversation with the panel it refreshes (one
// and two choice panels), the greeting volume, and its dialogue panel while the desktop player chats.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/crew/npc_controller.h"
#include "game/player/player_fixture.h"
#include "game/player/rig_move.h"
#include "support/frame_runner.h"

namespace game {
namespace {

// A crew member assembled by hand, without the prefab, so that the number of choice panels can
// vary. The raw pointers refer to objects owned by the scene and are valid only as long as this
// struct lives.
struct GraphCrew {
    pel::test::TestScene scene;
    NPC_Controller* npc = nullptr;
    pel::GameObject* line = nullptr;
    pel::GameObject* cont = nullptr;
    std::vector<pel::GameObject*> panels;

    explicit GraphCrew(int panelCount)
    {
        pel::GameObject& crew = scene->createObject("Deck Hand");
        crew.setTag("NPC");
        crew.addComponent<pel::SphereCollider>().isTrigger = true;
        pel::GameObject& ui = scene->createObject("Dialogue Panel", &crew);
        line = &scene->createObject("Line", &ui);
        line->addComponent<pel::ui::Text>();
        cont = &scene->createObject("Continue", &ui);
        npc = &crew.addComponent<NPC_Controller>();
        // Panels are named from 1 but stored from 0, so "Option 1" is element 0. All references
        // are filled in before the scene begins, so the controller finds them when it starts.
        for (int k = 1; k <= panelCount; ++k) {
            panels.push_back(&scene->createObject("Option " + std::to_string(k), &ui));
            npc->option_panel_array.push_back(panels.back());
        }
        npc->dialogue_UI = &ui;
        npc->dialogue_UI_text = line->getComponent<pel::ui::Text>();
        npc->continue_prompt_text = cont;
        npc->greeting_UI = &scene->createObject("Greeting", &crew);
        scene->begin();
        // One frame lets the controller settle: afterwards the first line is in the label while
        // the dialogue panel and the greeting are both hidden.
        pel::test::runFrames(*scene, 1);
    }

    std::string shown() const { return line->getComponent<pel::ui::Text>()->text; }
    // "c" for the continue prompt, then the number of each choice panel shown.
    std::string controls() const
    {
        // Reads each object's own active flag. The walks run while the parent dialogue panel is
        // hidden, so a test of actual visibility would report nothing. As an example, "12" means
        // both choice panels and no continue prompt.
        std::string s = cont->activeSelf() ? "c" : "";
        for (std::size_t k = 0; k < panels.size(); ++k)
            if (panels[k]->activeSelf()) s += std::to_string(k + 1);
        return s;
    }
};

TEST(NPC_Controller, WalksTheFixedConversationByChoiceNumbers)
{
    // One call and the state expected right after it: the choice passed in, the node reached, its
    // line, and the controls in the form that controls() returns.
    struct Step {
        int option;
        int node;
        const char* line;
        const char* controls;
    };
    // From the greeting: continue, an unknown choice (refreshes only), choice 0 to the angry line
    // and back, then each answer on to "done", which continues to itself.
    const Step throughYes[] = {
        {0, 1, "text_10", "12"}, {7, 1, "text_10", "12"},       {0, 2, "text_10!!!!!!!", "c"}, {0, 1, "text_10", "12"},
        {1, 3, "yes", "c"},      {0, 5, "done", "c"},          {0, 5, "done", "c"},           {1, 5, "done", "c"},
    };
    // Choice 2 at node 1 leads to node 4, and this branch joins the "yes" branch at node 5.
    const Step throughNo[] = {{0, 1, "text_10", "12"}, {2, 4, "no", "c"}, {0, 5, "done", "c"}};
    for (const auto& steps : {std::vector<Step>(std::begin(throughYes), std::end(throughYes)),
                              std::vector<Step>(std::begin(throughNo), std::end(throughNo))}) {
        // Each walk gets a new crew member, since the conversation keeps its position and the
        // first walk ends on "done".
        GraphCrew g(2);
        EXPECT_EQ(g.shown(), "hi!");
        EXPECT_EQ(g.controls(), "c");
        EXPECT_FALSE(g.npc->dialogue_UI->activeSelf());
        EXPECT_FALSE(g.npc->greeting_UI->activeSelf());
        for (const Step& s : steps) {
            SCOPED_TRACE("choice " + std::to_string(s.option) + " to " + s.line);
            // No frame is run after the call, so traverseDialogue has to refresh the line and the
            // controls itself.
            g.npc->traverseDialogue(s.option);
            EXPECT_EQ(g.npc->dialogue_graph_index, s.node);
            EXPECT_EQ(g.shown(), s.line);
            EXPECT_EQ(g.controls(), s.controls);
        }
    }
}

TEST(NPC_Controller, ShowsOnlyThePanelsItHasForTheNodesChoices)
{
    GraphCrew one(1);
    one.npc->traverseDialogue(0);
    EXPECT_EQ(one.controls(), "1") << "node 1 has choices 1 and 2; only choice 1 has a panel";

    GraphCrew none(0);
    none.npc->traverseDialogue(0);
    // Node 1 offers choices and so hides the continue prompt. Without choice panels no control is
    // left at all, and the missing panels must not be indexed.
    EXPECT_EQ(none.controls(), "");
    // An index outside the graph leaves the panel as it was.
    none.npc->dialogue_graph_index = 6;
    // Node 5 is the last one the walks reach, so 6 is just past it. The index is set directly,
    // which is why the refresh has to be called by hand.
    none.npc->updateDialogueUI();
    EXPECT_EQ(none.shown(), "text_10");
}

TEST(NPC_Controller, AnyColliderLeavingTheVolumeForgetsThePlayer)
{
    GraphCrew g(2);
    pel::GameObject& player = g.scene->createObject("Player");
    player.setTag("Player");
    pel::GameObject& crate = g.scene->createObject("Crate");
    // The trigger handlers are called directly, without any physics, so the test decides exactly
    // which object enters and leaves.
    g.npc->onTriggerEnter(crate);
    EXPECT_FALSE(g.npc->greeting_UI->activeSelf()) << "only the player is greeted";
    g.npc->onTriggerEnter(player);
    EXPECT_EQ(g.npc->other_player.get(), &player);
    pel::test::runFrames(*g.scene, 1);
    EXPECT_TRUE(g.npc->greeting_UI->activeSelf()) << "a player without a desktop manager is not chatting";
    EXPECT_FALSE(g.npc->dialogue_UI->activeSelf());
    // The player has not left, yet the crate's exit clears the remembered player. The greeting is
    // hidden at once, with no frame in between.
    g.npc->onTriggerExit(crate);
    EXPECT_EQ(g.npc->other_player.get(), nullptr);
    EXPECT_FALSE(g.npc->greeting_UI->activeSelf());
}

TEST(NPC_Controller, ItsDialoguePanelShowsWhileTheDesktopPlayerChats)
{
    test::PlayerWorld world;
    world.block("Floor", {0, -0.5f, 0}, {40, 1, 40});
    pel::GameObject& player = world.prefab("player", {0, 0, 0});
    // At 10 units from the player the crew member's greeting volume is out of reach, so the scene
    // starts with no one to talk to.
    pel::GameObject& crew = world.prefab("crew_member_dialogue_graph", {0, 0, 10});
    world.begin();
    world.frames(2);
    auto& npc = *crew.getComponent<NPC_Controller>();
    pel::GameObject& greeting = *npc.greeting_UI;
    pel::GameObject& panel = *npc.dialogue_UI;
    EXPECT_FALSE(greeting.activeSelf());

    world.press("f");
    EXPECT_FALSE(panel.activeSelf()) << "no one to chat with away from the crew member";
    // Moves the player to one unit from the crew member, inside the greeting volume. The player
    // has a headset rig and a desktop rig, and both are moved so that they stay together. The
    // frames that follow let the physics notice the overlap.
    moveBothRigs(&player.transform().find("XR Origin")->gameObject(),
                 player.transform().find("Desktop Player")->gameObject().getComponent<pel::CharacterController>(), {0, 0, 9});
    world.frames(2);
    EXPECT_TRUE(greeting.activeSelf());
    world.press("f");
    // The controller exchanges greeting and dialogue panel in its frame update, so a frame must
    // pass after the key press before either is checked.
    world.frames(1);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_FALSE(greeting.activeSelf());
    EXPECT_EQ(npc.dialogue_UI_text->text, "hi!");

    // Its controls lead the talk; further presses of the chat key change nothing.
    crew.transform().find("Dialogue Panel/Continue")->gameObject().getComponent<pel::ui::Button>()->click();
    world.press("f");
    EXPECT_EQ(npc.dialogue_UI_text->text, "text_10");
    // Option 1 stands for choice 1, which leads from node 1 to "yes". Choice 0, the angry line,
    // has no panel in this numbering.
    crew.transform().find("Dialogue Panel/Option 1")->gameObject().getComponent<pel::ui::Button>()->click();
    EXPECT_EQ(npc.dialogue_UI_text->text, "yes");

    world.press("escape");
    world.frames(1);
    EXPECT_FALSE(panel.activeSelf());
    // Escape ends the chat but the player is still inside the volume, so the greeting comes back.
    EXPECT_TRUE(greeting.activeSelf());
}

}
}
