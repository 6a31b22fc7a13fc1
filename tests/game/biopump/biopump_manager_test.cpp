// The Biopump manager: data buttons with their guard, the check's "value index k is level k + 1",
// passing and the progress level, a failed check, running out of time, and the start/stop button.
#include <gtest/gtest.h>

#include "lab_fixture.h"

namespace game {
namespace {

using test::Lab;

TEST(BiopumpManager, DataButtonsCycleThroughTheValuesAndIgnorePressesWithinTheGuard)
{
    Lab lab;
    lab.manager->dataColor.resize(5);
    lab.manager->dataText.resize(5);
    lab.begin();
    std::vector<int> seen;
    for (int press = 0; press < 6; ++press) {
        lab.seconds(0.3);
        lab.manager->updateDataButton(0);
        seen.push_back(lab.manager->playerData[0]);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 0, 1}));
    EXPECT_EQ(lab.manager->dataButtons[0]->gameObject().getComponentInChildren<pel::ui::TextLabel>()->text, "2");

    // Within 0.2 s of an accepted press: the same button and another one are both ignored.
    lab.frame();
    lab.manager->updateDataButton(0);
    lab.manager->updateDataButton(1);
    EXPECT_EQ(lab.manager->playerData[0], 1);
    EXPECT_EQ(lab.manager->playerData[1], 0);
}

TEST(BiopumpManager, SixEntriesOneBelowTheLevelsPassAndRaiseTheLevelToFourOnlyFromThreeOrLess)
{
    for (int stored : {2, 3, 4, 5}) {
        Lab lab(1);
        lab.store().setInt(keys::CurrentLevel, stored);
        lab.begin();
        lab.manager->startTest();
        lab.manager->correctData = {1, 2, 3, 4, 5, 7};
        lab.manager->playerData = {0, 1, 2, 3, 4, 6};
        lab.manager->CheckData();
        EXPECT_EQ(lab.manager->result->text, "All tests passed!");
        EXPECT_EQ(lab.store().getInt(keys::CurrentLevel), stored <= 3 ? 4 : stored);
        EXPECT_FALSE(lab.manager->activeTimer);
        EXPECT_TRUE(lab.restart->restart);
    }
}

TEST(BiopumpManager, AWrongEntrySaysSoAndItsPointsDoNotCarryIntoTheNextRun)
{
    Lab lab;
    lab.store().setInt(keys::CurrentLevel, 3);
    lab.begin();
    lab.manager->startTest();
    lab.manager->correctData = {1, 2, 3, 4, 5, 7};
    // Equal values are one level off: index k stands for level k + 1.
    lab.manager->playerData = {1, 1, 2, 3, 4, 6};
    lab.manager->CheckData();
    EXPECT_EQ(lab.manager->result->text,
              "Not quite: 5 of 6 samples correct. Compare your values with the chart and try again.");
    EXPECT_EQ(lab.store().getInt(keys::CurrentLevel), 3);

    lab.manager->startTest();
    lab.manager->correct += 1;  // one filter placed right on the rack
    lab.frame();
    EXPECT_TRUE(lab.manager->activeTimer);
    EXPECT_EQ(lab.store().getInt(keys::CurrentLevel), 3);
}

TEST(BiopumpManager, RunningOutOfTimeEndsTheRunWithTheFullTimeShown)
{
    Lab lab;
    lab.manager->totalTime = 1;
    lab.begin();
    lab.manager->startTest();
    EXPECT_EQ(lab.manager->result->text, "Results pending...");
    EXPECT_EQ(lab.manager->startButtonText->text, "Restart");
    lab.seconds(1.1);
    EXPECT_FALSE(lab.manager->activeTimer);
    EXPECT_EQ(lab.manager->result->text, "Out of time, please try again");
    EXPECT_EQ(lab.manager->timeText->text, "Time: 1.00");
    EXPECT_EQ(lab.manager->startButtonText->text, "Start");
}

TEST(RestartBioPumpSample, TwoPressesStartARunWithTheCountdownAndEndItAgain)
{
    Lab lab;
    lab.begin();
    lab.restart->restartLab();
    EXPECT_FALSE(lab.manager->activeTimer);  // within 0.2 s of the scene start only the labels reset
    lab.seconds(0.3);
    lab.restart->restartLab();
    EXPECT_TRUE(lab.manager->activeTimer);
    lab.frame();
    EXPECT_EQ(lab.restart->timerText->text, "Time until contamination from air exposure: 5:59");
    std::array<char, 80> line{};
    EXPECT_EQ(airExposureLine(360, line), "Time until contamination from air exposure: 6:00");
    EXPECT_EQ(airExposureLine(65.5f, line), "Time until contamination from air exposure: 1:05");
    lab.restart->restartLab();
    EXPECT_FALSE(lab.manager->activeTimer);
    lab.frame();
    EXPECT_TRUE(lab.restart->timerText->text.empty());
    EXPECT_FALSE(lab.restart->timePanel->activeSelf());
}

}
}
