// Crew conversation: greeting on the player's entry, instruction lines stepped by interaction and
// back to the greeting, each controller's clip or flag, the talk button, and the trigger rules.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "game/crew/npc_controller_2.h"
#include "game/crew/npc_controller_3.h"
#include "game/crew/npc_controller_bubble_scientist.h"
#include "game/crew/npc_controller_chief_scientist.h"
#include "game/crew/npc_controller_chief_scientist_nutrient.h"
#include "crew_fixture.h"

namespace game {
namespace {

using State = CrewMember::NPC_state;

// How a controller shows that it talks: a clip each way, the "isTalking" flag, or nothing.
struct Talker {
    // Labels failures through SCOPED_TRACE, so a failing row can be told from the others.
    const char* name;
    // Adds the controller to the scene and hands it back as its base type, so one test body can
    // drive every row.
    std::function<CrewMember&(test::CrewScene&)> add;
    // Null when talking plays no clip; the test then expects lastClip to stay "".
    const char* talkClip;
    const char* standClip;
    bool usesFlag;
    bool logsInteract;
};

// The bubble scientist is the one row that uses the flag, NPC_Controller_2 the one that logs
// nothing, and the nutrient scientist shows its talking in neither way.
const Talker talkers[] = {
    {"NPC_Controller_2", [](test::CrewScene& s) -> CrewMember& { return s.addCrew<NPC_Controller_2>(); }, "talk", "stand",
     false, false},
    {"NPC_Controller_3", [](test::CrewScene& s) -> CrewMember& { return s.addCrew<NPC_Controller_3>(); }, "talk",
     "standing_idle_fixed", false, true},
    {"NPC_Controller_BubbleScientist",
     [](test::CrewScene& s) -> CrewMember& {
         // The fixture puts an Animator on the object but does not hand it to the controller, so
         // the reference is set here, before the scene begins.
         auto& crew = s.addCrew<NPC_Controller_BubbleScientist>();
         crew.animator = &s.animator();
         return crew;
     },
     nullptr, nullptr, true, true},
    {"NPC_Controller_ChiefScientist", [](test::CrewScene& s) -> CrewMember& { return s.addCrew<NPC_Controller_ChiefScientist>(); },
     "talk", "standing_idle_fixed", false, true},
    {"NPC_Controller_ChiefScientistNutrient",
     [](test::CrewScene& s) -> CrewMember& { return s.addCrew<NPC_Controller_ChiefScientistNutrient>(); }, nullptr, nullptr, false,
     true},
};

// The clip last played, or "" for none.
std::string lastClip(const test::CrewScene& s)
{
    // Null until a clip has been played, because the fixture turns automatic playing off.
    const pel::AnimationClip* clip = s.clips().currentClip();
    return clip ? clip->name : "";
}

// Drives the trigger and the interaction by direct calls, without physics or the button, in a
// fresh scene for each row so that no state carries over.
TEST(CrewConversation, StepsThroughTheInstructionLinesAndBackToTheGreeting)
{
    for (const Talker& t : talkers) {
        SCOPED_TRACE(t.name);
        test::CrewScene s;
        CrewMember& crew = t.add(s);
        s.begin();
        crew.onTriggerEnter(*s.player);
        ASSERT_EQ(crew.currentState, State::Greet);
        EXPECT_EQ(s.text(), "Hello");
        EXPECT_EQ(crew.other_player.get(), s.player);

        // Started after the greeting, so the count below covers the interactions alone.
        pel::Log::Capture log;
        crew.genericInteract();
        EXPECT_EQ(crew.currentState, State::Talk);
        EXPECT_EQ(s.text(), "one");
        EXPECT_EQ(lastClip(s), t.talkClip ? t.talkClip : "");
        EXPECT_EQ(s.animator().getBool("isTalking"), t.usesFlag);

        crew.genericInteract();
        EXPECT_EQ(s.text(), "two");
        crew.genericInteract();
        EXPECT_EQ(s.text(), "three");
        EXPECT_EQ(crew.currentDialogueIndex, 2);
        // Index 2 is the last of the three lines, so this fourth interaction runs past the end: it
        // restores the greeting and resets the index to 0 rather than repeating "three".
        crew.genericInteract();
        EXPECT_EQ(crew.currentState, State::Greet);
        EXPECT_EQ(crew.currentDialogueIndex, 0);
        EXPECT_EQ(s.text(), "Hello");
        EXPECT_EQ(lastClip(s), t.standClip ? t.standClip : "");
        EXPECT_FALSE(s.animator().getBool("isTalking"));

        // A second round must begin at "one" again, which shows that the index really was reset.
        crew.genericInteract();
        EXPECT_EQ(s.text(), "one");
        int logged = 0;
        // Adds 1 for each exact match. The interactions above are one, two, three, back to the
        // greeting and one again, hence 5, the wrapping one included.
        for (const auto& line : log.lines()) logged += line == "GENERIC INTERACT";
        EXPECT_EQ(logged, t.logsInteract ? 5 : 0);
    }
}

TEST(CrewConversation, TheTalkButtonIsBoundToTheConversationAtSceneStart)
{
    for (const Talker& t : talkers) {
        SCOPED_TRACE(t.name);
        test::CrewScene s;
        CrewMember& crew = t.add(s);
        s.begin();
        EXPECT_TRUE(s.button->activeSelf());
        crew.onTriggerEnter(*s.player);
        // Goes through the button's own binding. One click must advance one line: a handler bound
        // twice would already show "two" here.
        s.talkButton().click();
        EXPECT_EQ(s.text(), "one");
        s.talkButton().click();
        EXPECT_EQ(s.text(), "two");
    }
}

TEST(CrewConversation, InteractingWithNobodyNearChangesNothing)
{
    for (const Talker& t : talkers) {
        SCOPED_TRACE(t.name);
        test::CrewScene s;
        CrewMember& crew = t.add(s);
        s.begin();
        pel::Log::Capture log;
        // Tries both ways in, the button and the direct call, while no partner has entered the
        // volume; "a" below is the first babble line.
        s.talkButton().click();
        crew.genericInteract();
        EXPECT_EQ(crew.currentState, State::Idle);
        EXPECT_EQ(s.text(), "a");
        EXPECT_EQ(lastClip(s), "");
        EXPECT_FALSE(log.contains("GENERIC INTERACT"));
    }
}

TEST(CrewConversation, OnlyThePlayerIsGreetedAndOnlyOnce)
{
    test::CrewScene s;
    auto& crew = s.addCrew<NPC_Controller_2>();
    auto& bottle = s.scene->createObject("Bottle");
    auto& secondPlayer = s.scene->createObject("Other player");
    secondPlayer.setTag("Player");
    s.begin();

    // The bottle carries no "Player" tag, so the crew member stays idle.
    crew.onTriggerEnter(bottle);
    EXPECT_EQ(crew.currentState, State::Idle);
    // Hidden by hand, so the check after the greeting can pass only if the greeting itself shows
    // the bubble.
    s.bubble->setActive(false);
    crew.onTriggerEnter(*s.player);
    EXPECT_EQ(crew.currentState, State::Greet);
    EXPECT_TRUE(s.bubble->activeSelf()) << "the greeting shows the bubble";
    // This one has the right tag but arrives during a greeting, so the first partner must be kept.
    crew.onTriggerEnter(secondPlayer);
    EXPECT_EQ(crew.other_player.get(), s.player);
}

TEST(CrewConversation, AnyExitEndsAGreetingButAConversationKeepsItsPartner)
{
    test::CrewScene s;
    auto& crew = s.addCrew<NPC_Controller_2>();
    auto& bottle = s.scene->createObject("Bottle");
    s.begin();

    crew.onTriggerEnter(*s.player);
    // The bottle never entered, yet its exit ends the greeting: leaving is not checked against the
    // tag or the partner while the state is Greet.
    crew.onTriggerExit(bottle);
    EXPECT_EQ(crew.currentState, State::Idle);
    EXPECT_FALSE(crew.other_player);

    crew.onTriggerEnter(*s.player);
    crew.genericInteract();
    // Once in Talk, even the partner's own exit changes neither state nor partner, and the next
    // interaction goes on from "one" to "two".
    crew.onTriggerExit(*s.player);
    EXPECT_EQ(crew.currentState, State::Talk);
    EXPECT_EQ(crew.other_player.get(), s.player);
    crew.genericInteract();
    EXPECT_EQ(s.text(), "two");
}

TEST(CrewConversation, TheConversationStartsOverAtSceneStart)
{
    test::CrewScene s;
    auto& crew = s.addCrew<NPC_Controller_2>();
    // Stale values left before the scene begins; starting the scene must overwrite all three.
    crew.currentState = State::Talk;
    crew.currentDialogueIndex = 2;
    crew.currentDialogueState = CrewMember::dialogue_state::Congrat;
    s.begin();
    EXPECT_EQ(crew.currentState, State::Idle);
    EXPECT_EQ(crew.currentDialogueIndex, 0);
    EXPECT_EQ(crew.currentDialogueState, CrewMember::dialogue_state::Instruct);
    // The fixture does not assign these three references, so finding them set shows that the
    // controller looks them up itself at scene start.
    EXPECT_EQ(crew.AnimComponent.get(), &s.clips());
    EXPECT_EQ(crew.the_player.get(), s.player);
    EXPECT_EQ(crew.dialogue_collider.get(), s.crew->getComponent<pel::BoxCollider>());
}

}
}
