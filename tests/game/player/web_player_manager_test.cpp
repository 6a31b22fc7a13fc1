// The desktop player's state machine on the real player and crew member prefabs: one press, one
// transition; chatting with a crew member; the settings panel, pause and game time.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/input/cursor.h"
#include "engine/render/window.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/crew/npc_controller_2.h"
#include "game/player/desktop/web_player_manager.h"
#include "game/player/desktop/web_state_chatting.h"
#include "game/player/desktop/web_state_pause.h"
#include "game/player/desktop/web_state_playing.h"
#include "game/player/desktop/web_state_ui_browsing.h"
#include "game/player/rig_move.h"
#include "player_fixture.h"

namespace game {
namespace {

// A deck with the player at the origin and a crew member 10 m ahead, out of reach of its volume.
struct Deck {
    test::PlayerWorld world;
    pel::GameObject* desktop = nullptr;
    pel::GameObject* vr = nullptr;
    Web_PlayerManager* manager = nullptr;
    pel::GameObject* crew = nullptr;

    // Both prefabs are placed before `begin()`, so they start together, and two frames run before
    // a test reads any state. The crew prefab is a parameter so that a test can swap in a member
    // with other components.
    explicit Deck(const std::string& crewPrefab = "crew_member")
    {
        world.block("Floor", {0, -0.5f, 0}, {40, 1, 40});
        pel::GameObject& player = world.prefab("player", {0, 0, 0});
        desktop = &player.transform().find("Desktop Player")->gameObject();
        vr = &player.transform().find("XR Origin")->gameObject();
        manager = desktop->getComponent<Web_PlayerManager>();
        crew = &world.prefab(crewPrefab, {0, 0, 10});
        world.begin();
        world.frames(2);
    }

    // Compares the active state's address with the four states the manager holds. "none" therefore
    // covers a null pointer as well as an unlisted state, and a failed expectation prints a
    // readable name.
    std::string state() const
    {
        const WebState* s = manager->activePlayerState;
        return s == manager->webState_play.get()     ? "Playing"
               : s == manager->webState_browse.get() ? "UIBrowsing"
               : s == manager->webState_chat.get()   ? "Chatting"
               : s == manager->webState_Pause.get()  ? "Pause"
                                                     : "none";
    }
    // Two frames run after the move, so a caller sees its consequences, such as entering a crew
    // member's volume, and not just the new position.
    void moveTo(const pel::Vec3& at)
    {
        moveBothRigs(vr, desktop->getComponent<pel::CharacterController>(), at);
        world.frames(2);
    }
    // z = 9 is 1 m short of the crew member at z = 10, which is near enough for its volume.
    void standAtCrew() { moveTo({0, 0, 9}); }
    // Asks the panel's image whether it is shown. The panel object itself must be found whether it
    // is open or closed.
    bool panelShown() const
    {
        pel::Transform* panel = desktop->transform().find("HUD/Settings Panel");
        return panel->gameObject().getComponent<pel::ui::Image>()->isShown();
    }
    std::string bubble() const { return crew->transform().find("Bubble/Label")->gameObject().getComponent<pel::ui::Text>()->text; }
    // The bubble once its instruction line has typed out.
    std::string typedBubble()
    {
        world.frames(200);
        return bubble();
    }
    // Dereferences the component unchecked, so call it only when the deck's crew prefab carries
    // this controller.
    const NPC_Controller_2& controller() const { return *crew->getComponent<NPC_Controller_2>(); }
};

TEST(WebPlayerManager, EachPressMovesTheMachineByOneTransition)
{
    Deck deck;
    EXPECT_EQ(deck.state(), "Playing");
    EXPECT_TRUE(pel::Cursor::isLocked());
    EXPECT_FALSE(deck.panelShown());

    struct Step {
        const char* key;
        const char* state;
        bool panel;
        bool locked;
        float timeScale;
    };
    // Each row starts from the state the row before left behind, so the order matters: the second
    // "tab" is expected to give Playing only because the first one opened UIBrowsing.
    const Step steps[] = {
        {"tab", "UIBrowsing", true, false, 1}, {"tab", "Playing", false, true, 1}, {"f1", "Pause", true, false, 0},
        {"f1", "Playing", false, true, 1},     {"pause", "Pause", true, false, 0}, {"pause", "Playing", false, true, 1},
        {"escape", "Playing", false, true, 1},  // Escape means nothing while playing
        {"f", "Playing", false, true, 1},       // nor "NPC Interact" with nobody near
    };
    for (const Step& s : steps) {
        deck.world.press(s.key);
        EXPECT_EQ(deck.state(), s.state) << s.key;
        EXPECT_EQ(deck.panelShown(), s.panel) << s.key;
        EXPECT_EQ(pel::Cursor::isLocked(), s.locked) << s.key;
        EXPECT_EQ(pel::Time::timeScale(), s.timeScale) << s.key;
    }
}

TEST(WebPlayerManager, PauseStopsGameTimeAndTheWalkAndBrowsingStopsOnlyTheWalk)
{
    Deck deck;
    pel::Vec3 start = deck.desktop->transform().position();
    deck.world.press("f1");
    // Read after the pause has taken hold, so the frame that handled the key press is not counted.
    double paused = pel::Time::time();
    deck.world.hold("w", true);
    deck.world.frames(25);
    deck.world.hold("w", false);
    // Exact equality is intended: at time scale 0 the 25 held frames must add nothing at all.
    EXPECT_EQ(pel::Time::time(), paused);
    EXPECT_NEAR(glm::distance(deck.desktop->transform().position(), start), 0, 1e-4f);

    deck.world.press("f1");
    // The second "f1" has just closed the pause, so this "tab" opens browsing from Playing.
    deck.world.press("tab");
    double browsing = pel::Time::time();
    deck.world.hold("w", true);
    deck.world.frames(25);
    deck.world.hold("w", false);
    // Game time keeps running while browsing: 25 frames of 0.02 s make 0.5 s, and the tolerance
    // allows for one frame more or less.
    EXPECT_NEAR(pel::Time::time() - browsing, 0.5, 0.03);
    EXPECT_NEAR(glm::distance(deck.desktop->transform().position(), start), 0, 1e-4f);

    // The control case: the same key held for the same 25 frames now moves the player, so the two
    // standstills above came from the states and not from a dead key.
    deck.world.press("tab");
    deck.world.hold("w", true);
    deck.world.frames(25);
    deck.world.hold("w", false);
    EXPECT_GT(deck.desktop->transform().position().z, start.z + 0.4f);
}

TEST(WebPlayerManager, TalkingToACrewMemberStepsThroughItsLinesAndBack)
{
    Deck deck;
    const auto& lines = deck.controller().instruction_dialogue;
    // With fewer than two lines the loop below would never run and the stepping would go untested.
    ASSERT_GE(lines.size(), 2u);
    deck.standAtCrew();
    EXPECT_EQ(deck.controller().currentState, CrewMember::NPC_state::Greet);

    pel::Log::Capture log;
    deck.world.press("f");
    EXPECT_EQ(deck.state(), "Chatting");
    EXPECT_TRUE(log.contains("GENERIC INTERACT CALLED"));
    EXPECT_EQ(deck.typedBubble(), lines[0]);  // the press that starts the chat shows the first line
    for (std::size_t i = 1; i < lines.size(); ++i) {
        deck.world.press("f");
        EXPECT_EQ(deck.typedBubble(), lines[i]);
    }
    EXPECT_TRUE(log.contains("Player Interact Attempt"));
    deck.world.press("f");
    // Read straight after the press, without the typing wait: the greeting is expected whole at
    // once, and the chat stays open.
    EXPECT_EQ(deck.bubble(), deck.controller().greeting_text);
    EXPECT_EQ(deck.state(), "Chatting");

    deck.world.press("escape");
    EXPECT_EQ(deck.state(), "Playing");
    EXPECT_TRUE(pel::Cursor::isLocked());
    // Settings from chatting, closed again: back to playing, not to chatting.
    deck.world.press("f");
    EXPECT_EQ(deck.state(), "Chatting");
    deck.world.press("tab");
    EXPECT_EQ(deck.state(), "UIBrowsing");
    deck.world.press("tab");
    EXPECT_EQ(deck.state(), "Playing");
}

TEST(WebPlayerManager, LeavingTheCrewMemberWhileChattingKeepsItUntilAVolumeIsLeftWhilePlaying)
{
    Deck deck;
    deck.standAtCrew();
    deck.world.press("f");
    ASSERT_EQ(deck.state(), "Chatting");
    // The volume leaves the player (the crew member is carried off) while chatting: still remembered.
    deck.crew->transform().setPosition({0, 0, 30});
    deck.world.frames(3);
    deck.world.press("escape");
    // The crew member is now 21 m away, yet the key still opens a chat, because the exit during
    // the chat did not clear the remembered member.
    deck.world.press("f");
    EXPECT_EQ(deck.state(), "Chatting");
    deck.world.press("escape");

    // Back, and off again while playing: forgotten.
    deck.crew->transform().setPosition({0, 0, 10});
    // These frames let the volume take the player in again; without them there would be no new
    // exit to notice.
    deck.world.frames(3);
    deck.crew->transform().setPosition({0, 0, 30});
    deck.world.frames(3);
    deck.world.press("f");
    EXPECT_EQ(deck.state(), "Playing");
}

TEST(WebPlayerManager, ACrewMemberWithoutTheChatControllerIsNotChattedWith)
{
    Deck deck("crew_member_3");
    pel::Log::Capture log;
    deck.standAtCrew();
    // Proves the volume was entered, so the refusal below is due to the missing controller and not
    // to distance.
    EXPECT_TRUE(log.contains("NPC TRIGGER"));
    deck.world.press("f");
    EXPECT_EQ(deck.state(), "Playing");
    // The external entry point must refuse in the same way as the key.
    deck.manager->externalNPCInteract();
    EXPECT_EQ(deck.state(), "Playing");
    // Nothing was left half done: the settings key still works.
    deck.world.press("tab");
    EXPECT_EQ(deck.state(), "UIBrowsing");
}

TEST(WebPlayerManager, TheExternalInteractionStartsAndAdvancesAConversation)
{
    Deck deck;
    deck.standAtCrew();
    pel::Log::Capture log;
    deck.manager->externalNPCInteract();
    EXPECT_TRUE(log.contains("EXTERNAL INTERACT"));
    EXPECT_TRUE(log.contains("EXTERNAL INTERACT PLAY"));
    EXPECT_EQ(deck.state(), "Chatting");
    EXPECT_EQ(deck.typedBubble(), deck.controller().instruction_dialogue[0]);
    deck.manager->externalNPCInteract();
    EXPECT_TRUE(log.contains("EXTERNAL INTERACT CHAT"));
    EXPECT_EQ(deck.typedBubble(), deck.controller().instruction_dialogue[1]);

    deck.world.press("tab");
    // Emptied so that the exact comparison below shows that neither the PLAY nor the CHAT branch
    // ran while browsing.
    log.clear();
    deck.manager->externalNPCInteract();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"EXTERNAL INTERACT"});
    EXPECT_EQ(deck.state(), "UIBrowsing");
}

TEST(WebPlayerManager, ThePanelsVolumeAndWindowModeReachTheBrowsingAndPauseStates)
{
    Deck deck;
    // Volume and window mode are global, so both are set to known values before anything is
    // compared with them.
    pel::AudioListener::setMasterVolume(1);
    pel::window::setWindowMode(pel::window::WindowMode::Windowed);
    // Playing: the panel is hidden and its setters do nothing.
    deck.manager->setVolume(0.2f);
    deck.manager->setWindowMode(1);
    EXPECT_EQ(pel::AudioListener::masterVolume(), 1);
    EXPECT_EQ(pel::window::windowMode(), pel::window::WindowMode::Windowed);

    pel::Log::Capture log;
    deck.world.press("tab");
    deck.manager->setVolume(0.3f);
    EXPECT_FLOAT_EQ(pel::AudioListener::masterVolume(), 0.3f);
    EXPECT_TRUE(log.contains("Changed vol! 0.3"));
    deck.manager->setWindowMode(1);
    EXPECT_EQ(pel::window::windowMode(), pel::window::WindowMode::ExclusiveFullScreen);
    // Mode 1 gave full screen and mode 0 below gives windowed; 2 is expected to leave the current
    // mode alone.
    deck.manager->setWindowMode(2);
    EXPECT_EQ(pel::window::windowMode(), pel::window::WindowMode::ExclusiveFullScreen);
    deck.world.press("tab");
    // Browsing was closed by the "tab" before, so from here the setters are answered by the pause
    // state.
    deck.world.press("f1");
    deck.manager->setWindowMode(0);
    EXPECT_EQ(pel::window::windowMode(), pel::window::WindowMode::Windowed);
    deck.manager->setVolume(0.7f);
    EXPECT_FLOAT_EQ(pel::AudioListener::masterVolume(), 0.7f);
    // Puts the global volume back for later tests; the window mode is already Windowed again.
    pel::AudioListener::setMasterVolume(1);
}

}
}
