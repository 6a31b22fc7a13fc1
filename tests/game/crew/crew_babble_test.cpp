// Crew babble: the phases on the physics clock, the pause while greeting, a silent crew member, and
// the crane operator's talk switch.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/crew/npc_controller_2.h"
#include "game/crew/npc_controller_scorpion_worker.h"
#include "crew_fixture.h"

namespace game {
namespace {

using Babble = CrewMember::babble_state;
using State = CrewMember::NPC_state;

// The tests step crew members frame by frame and check when they talk, what the bubble says and
// what interrupts them. A run is condensed by recordSwitches into a list of these records, each
// holding the state just after a phase change, which is then compared with a table or counted. The
// player's coming and going is simulated by calling the trigger methods directly, so no collision
// is needed. Tags, lines and most switches are set before begin(), because the start already acts
// on them.
struct Switch {
    double time;
    Babble phase;
    std::string text;
    // The default lets a table of expected changes leave this out.
    bool bubbleShown = true;
};

// Every phase change over the given seconds, with the physics-clock time and the label after it.
std::vector<Switch> recordSwitches(test::CrewScene& s, CrewMember& crew, double seconds)
{
    std::vector<Switch> switches;
    // Starts from the current phase, so the opening pause isn't reported as a change.
    Babble last = crew.currentBabbleState;
    for (int i = 0; i < static_cast<int>(seconds / 0.02); ++i) {
        s.frames(1);
        // Compared once a frame, so the recorded time is that of the first frame in which the new
        // phase is visible.
        if (crew.currentBabbleState != last)
            switches.push_back({pel::Time::fixedTime(), crew.currentBabbleState, s.text(), crew.greeting_UI->activeSelf()});
        last = crew.currentBabbleState;
    }
    return switches;
}

TEST(CrewBabble, ShowsEachLineForItsDurationWithPausesBetweenAndWrapsAround)
{
    test::CrewScene s;
    auto& crew = s.addCrew<NPC_Controller_2>();  // pause 2 s, line 3 s, lines "a" and "b"
    s.begin();
    EXPECT_EQ(crew.currentBabbleState, Babble::Rest);
    EXPECT_EQ(s.text(), "a") << "the first line already shows during the opening pause";

    // Thirteen seconds hold exactly five changes: 2, 5, 7, 10 and 12 s, with the next not due
    // until 15 s.
    auto switches = recordSwitches(s, crew, 13);
    const Switch expected[] = {{2, Babble::Babble, "a"}, {5, Babble::Rest, ""}, {7, Babble::Babble, "b"},
                               {10, Babble::Rest, ""}, {12, Babble::Babble, "a"}};
    // Must stop the test on a mismatch, since the loop indexes the expected table by the recorded
    // count.
    ASSERT_EQ(switches.size(), std::size(expected));
    for (std::size_t i = 0; i < switches.size(); ++i) {
        EXPECT_EQ(switches[i].phase, expected[i].phase) << "switch " << i;
        EXPECT_EQ(switches[i].text, expected[i].text) << "switch " << i;
        // A phase ends in the first frame at or after its length, never before.
        double length = switches[i].time - (i == 0 ? 0.0 : switches[i - 1].time);
        // Lengths are compared rather than absolute times. Each phase may end up to a frame late
        // and the delays add up, so the fifth change could lag by about 0.1 s.
        double wanted = expected[i].time - (i == 0 ? 0.0 : expected[i - 1].time);
        // The small margin is for rounding only; the upper bound below allows one 0.02 s frame and
        // a little rounding.
        EXPECT_GE(length, wanted - 1e-4) << "switch " << i;
        EXPECT_LE(length, wanted + 0.021) << "switch " << i;
    }
}

TEST(CrewBabble, OneLineAlternatesWithAPauseThatShowsNoBubble)
{
    test::CrewScene s;
    auto& crew = s.addCrew<NPC_Controller_2>();
    crew.babble_dialogue = {"x"};
    s.begin();
    auto switches = recordSwitches(s, crew, 16);
    ASSERT_GE(switches.size(), 5u);
    for (std::size_t i = 0; i < switches.size(); ++i) {
        // The first recorded change leaves the opening pause, so even indexes are speech and odd
        // ones are pauses.
        EXPECT_EQ(switches[i].text, i % 2 == 0 ? "x" : "") << "switch " << i;
        // A blank bubble is no speech: the pause hides it, the next line brings it back.
        EXPECT_EQ(switches[i].bubbleShown, i % 2 == 0) << "switch " << i;
    }
    // The player walking up mid-pause is greeted in a shown bubble.
    while (crew.currentBabbleState != Babble::Rest) s.frames(1);
    crew.onTriggerEnter(*s.player);
    EXPECT_TRUE(crew.greeting_UI->activeSelf());
    EXPECT_EQ(s.text(), "Hello");
}

TEST(CrewBabble, StopsWhileGreetingAndAnExpiredPhaseSwitchesOnTheFirstIdleFrame)
{
    test::CrewScene s;
    auto& crew = s.addCrew<NPC_Controller_2>();
    s.begin();
    crew.onTriggerEnter(*s.player);
    // Far longer than the 2 s pause, which therefore expires during the greeting without switching
    // the phase.
    s.seconds(10);
    EXPECT_EQ(crew.currentBabbleState, Babble::Rest);
    EXPECT_EQ(s.text(), "Hello");

    crew.onTriggerExit(*s.player);
    EXPECT_EQ(crew.currentState, State::Idle);
    // A single frame is enough because the time spent greeting counts towards the pause. Had the
    // clock stood still, nearly two more seconds would be needed.
    s.frames(1);
    EXPECT_EQ(crew.currentBabbleState, Babble::Babble);
    EXPECT_EQ(s.text(), "a");
}

TEST(CrewBabble, ACrewMemberNotInteractableIgnoresThePlayerHidesItsButtonAndKeepsBabbling)
{
    test::CrewScene s;
    auto& crew = s.addCrew<NPC_Controller_2>();
    // Set before begin(), which is where the button gets hidden.
    crew.isPlayerInteractable = false;
    s.begin();
    EXPECT_FALSE(s.button->activeSelf());
    EXPECT_TRUE(s.bubble->activeSelf());

    crew.onTriggerEnter(*s.player);
    EXPECT_EQ(crew.currentState, State::Idle);
    EXPECT_FALSE(crew.other_player);
    // The 2 s pause plus enough slack for a switch that comes a frame late.
    s.seconds(2.1);
    EXPECT_EQ(crew.currentBabbleState, Babble::Babble);
    EXPECT_EQ(s.text(), "a");
}

TEST(CrewBabble, WithoutAPlayerNothingMoves)
{
    test::CrewScene s;
    // The tag is removed before the scene starts, so the crew member has no tagged player to find.
    s.player->setTag("Untagged");
    auto& crew = s.addCrew<NPC_Controller_2>();
    s.begin();
    pel::Quat bubbleTurn = s.bubble->transform().rotation();
    s.seconds(10);
    EXPECT_EQ(crew.currentBabbleState, Babble::Rest);
    EXPECT_EQ(s.text(), "a");
    EXPECT_EQ(s.bubble->transform().rotation(), bubbleTurn);
}

TEST(ScorpionWorker, WithTheTalkSwitchOffThePhasesCycleButTheBubbleKeepsItsText)
{
    test::CrewScene s;
    auto& crew = s.addCrew<NPC_Controller_ScorpionWorker>();
    s.begin();
    EXPECT_TRUE(crew.masterTalkSwitch) << "set at scene start";
    EXPECT_EQ(s.text(), "a");

    crew.masterTalkSwitch = false;
    // Stands for text written by someone else, which the crew member must leave alone while its
    // switch is off.
    s.label->getComponent<pel::ui::Text>()->text = "Thank you, only 2 more!";
    auto switches = recordSwitches(s, crew, 13);
    // The same count as for an ordinary crew member in 13 s: the switch mutes the text and leaves
    // the timing alone.
    EXPECT_EQ(switches.size(), 5u);
    EXPECT_EQ(s.text(), "Thank you, only 2 more!");
    crew.onTriggerEnter(*s.player);
    EXPECT_EQ(crew.currentState, State::Greet);
    EXPECT_EQ(s.text(), "Thank you, only 2 more!") << "not even the greeting gets through";

    crew.masterTalkSwitch = true;
    crew.onTriggerExit(*s.player);
    // Six seconds exceed a pause and a line together (2 + 3), so at least one phase change falls
    // inside and can write the label again.
    recordSwitches(s, crew, 6);
    EXPECT_NE(s.text(), "Thank you, only 2 more!");
}

TEST(ScorpionWorker, NeverConversesAndUsesNoButton)
{
    test::CrewScene s;
    auto& crew = s.addCrew<NPC_Controller_ScorpionWorker>();
    s.begin();
    EXPECT_TRUE(s.button->activeSelf()) << "it neither shows nor hides a button";
    crew.onTriggerEnter(*s.player);
    // Greeting has to be established first; only then does the unchanged state below show that
    // both ways of starting a conversation were ignored.
    ASSERT_EQ(crew.currentState, State::Greet);
    crew.genericInteract();
    s.talkButton().click();
    EXPECT_EQ(crew.currentState, State::Greet);
    EXPECT_EQ(s.text(), "Hello");
}

TEST(ScorpionWorker, LogsEveryFrameWithoutAPlayerAndOnlyThen)
{
    for (bool withPlayer : {false, true}) {
        test::CrewScene s;
        if (!withPlayer) s.player->setTag("Untagged");
        s.addCrew<NPC_Controller_ScorpionWorker>();
        // Capturing starts before begin() because the start accounts for one of the lines.
        pel::Log::Capture log;
        s.begin();
        s.frames(4);
        int lines = 0;
        for (const auto& line : log.lines()) lines += line == "GRAAAAAAAH";
        // Without a player, one line from begin() and four from the frames make five.
        EXPECT_EQ(lines, withPlayer ? 0 : 5) << (withPlayer ? "with" : "without") << " a player";
    }
}

}
}
