// The Ocean acidification manager: class and value-index conversions, the contaminated sample, the
// check (pass with its answer list and level, the first wrong answer), the lab button waiting for the
// hand-over, the sampling and air-exposure countdowns, the restart into the lab and the region panels.
#include <gtest/gtest.h>

#include <algorithm>

#include "acid_lab_fixture.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/flow/countdown_text.h"

namespace game {
namespace {

using test::AcidLab;

// Every draw of sample i gives exactly ph[i].
void fixDraws(AcidLab& lab, const std::array<float, 4>& ph)
{
    // For 7.70 the pair is (7.74, 7.66), high end first. Call this after begin(), which fills
    // normalPH from the region record and would overwrite it, and before spawnBottles(), which
    // draws the levels.
    for (std::size_t i = 0; i < 4; ++i) lab.sample(i).normalPH = pel::Vec2(ph[i] + 0.04f, ph[i] - 0.04f);
}

// The player's entries that the check expects for the run's classes.
void answerCorrectly(OceanAcidManager& manager)
{
    // The two lists number the acidities differently, so copying correctData straight across would
    // fail the check. It has to be filled by spawnBottles() first.
    for (std::size_t i = 0; i < 4; ++i)
        manager.playerData[i] = OceanAcidManager::convertCorrectToPlayer(manager.correctData[i]);
}

TEST(OceanAcidManager, ClassesAndValueIndicesConvertBothWaysAndPassOtherValuesThrough)
{
    struct Case {
        int acidClass;
        int playerIndex;
        const char* name;
    };
    // The first three values form a cycle, not a swap: class 0 becomes index 2, but class 2
    // becomes index 1. Using one conversion in place of the other therefore gives a wrong answer
    // for each of them; only contaminated keeps its number.
    for (const Case& c : {Case{0, 2, "High Acidity"}, Case{1, 0, "Low Acidity"}, Case{2, 1, "Medium Acidity"},
                          Case{3, 3, "Contaminated"}}) {
        EXPECT_EQ(OceanAcidManager::convertCorrectToPlayer(c.acidClass), c.playerIndex);
        EXPECT_EQ(OceanAcidManager::convertPlayerToCorrect(c.playerIndex), c.acidClass);
        EXPECT_EQ(OceanAcidManager::convertAcidNumtoString(c.acidClass), c.name);
    }
    // Values just outside 0 to 3 on both sides, and one far off, come back unchanged and have an
    // empty name.
    for (int outside : {-1, 4, 17}) {
        EXPECT_EQ(OceanAcidManager::convertCorrectToPlayer(outside), outside);
        EXPECT_EQ(OceanAcidManager::convertPlayerToCorrect(outside), outside);
        EXPECT_EQ(OceanAcidManager::convertAcidNumtoString(outside), "");
    }
}

TEST(OceanAcidManager, CountdownShowsMinutesAndTwoDigitSecondsAndNothingBelowZero)
{
    struct Case {
        float seconds;
        const char* shown;
    };
    std::string line;
    // Fractions are dropped, not rounded: 125.7 is 2 minutes and 5 seconds, and 59.99 stays at
    // 0:59. Minutes are not padded, and a negative time is held at 0:00.
    for (const Case& c : {Case{125.7f, "T 2:05"}, Case{120, "T 2:00"}, Case{59.99f, "T 0:59"}, Case{600, "T 10:00"},
                          Case{0.5f, "T 0:00"}, Case{-3.2f, "T 0:00"}}) {
        // The same string is used for all cases, so the function must replace its old content and
        // not append to it.
        writeCountdown(line, "T ", c.seconds);
        EXPECT_EQ(line, c.shown) << c.seconds;
    }
}

TEST(OceanAcidManager, TheContaminatedSampleReadsTwoAboveTheMeanOfAllDrawnValues)
{
    // The pick is uniform over the samples; seeds are tried until it falls on the last one.
    bool lastPicked = false;
    // A fresh lab is built for each seed, so an earlier spawn leaves nothing behind for the next
    // try.
    for (std::uint32_t seed = 1; seed < 64 && !lastPicked; ++seed) {
        AcidLab lab;
        lab.begin();
        fixDraws(lab, {7.70f, 7.80f, 7.90f, 7.76f});
        // Seeding comes right before the spawn, so that random numbers used during start-up do not
        // shift the pick.
        pel::Random::seed(seed);
        lab.manager->spawnBottles();
        if (lab.manager->correctData[3] != acidity::Contaminated) continue;
        lastPicked = true;
        // Against the fixture's range of 7.75 to 7.85, 7.70 is below and so highly acid (0), 7.80
        // is inside (2) and 7.90 is above (1). The last sample is 3 because it was picked,
        // although its draw of 7.76 lies inside the range.
        EXPECT_EQ(lab.manager->correctData, (pel::List<int>{0, 2, 1, 3}));
        // The four draws sum to 31.16, so their mean is 7.79 and the level 9.79. The picked
        // sample's own draw counts: without its 7.76 the mean would be 7.80 and the level 9.80.
        // The tolerance is finer than a float can resolve here, so the level must be kept as a
        // double.
        EXPECT_NEAR(lab.sample(3).acidLevel, 9.79, 1e-9);
        EXPECT_EQ(lab.sample(3).acidLevelType, acidity::Contaminated);
        // The player indices the check expects: 7.70 high (2), 7.80 medium (1), 7.90 low (0).
        std::vector<int> expected;
        for (int c : lab.manager->correctData) expected.push_back(OceanAcidManager::convertCorrectToPlayer(c));
        EXPECT_EQ(expected, (std::vector<int>{2, 1, 0, 3}));
        // Spawning shows the bottles that were hidden at scene start and opens the run: check and
        // restart become available, while begin stays closed until the run is completed.
        EXPECT_TRUE(lab.manager->sampeBottles[0]->activeSelf());
        EXPECT_TRUE(lab.manager->bigBottle->activeSelf());
        EXPECT_TRUE(lab.manager->isLabPlaying);
        EXPECT_FALSE(lab.manager->beginButton->interactable);
        EXPECT_TRUE(lab.manager->restartButton->interactable);
        EXPECT_TRUE(lab.manager->checkButton->interactable);
    }
    // Without this, a pick that never fell on the last sample would skip all the checks above and
    // still pass.
    EXPECT_TRUE(lastPicked);
}

TEST(OceanAcidManager, APassedCheckListsTheAnswersAndStoresLevelThreeEvenOverFour)
{
    // The result is 3 from below and from above, so a stored 4 is lowered: the level is written
    // outright, not kept at the higher value.
    for (int stored : {0, 2, 4}) {
        AcidLab lab;
        // The level is stored before begin(), so it is already there when the manager starts.
        lab.store().setInt(keys::CurrentLevel, stored);
        lab.begin();
        fixDraws(lab, {7.70f, 7.80f, 7.90f, 7.76f});
        lab.manager->spawnBottles();
        answerCorrectly(*lab.manager);
        lab.manager->CheckData();
        EXPECT_EQ(lab.store().getInt(keys::CurrentLevel), 3);
        EXPECT_TRUE(lab.manager->allDataCorrect);
        EXPECT_FALSE(lab.manager->isLabPlaying);
        EXPECT_EQ(AcidLab::labelOf(lab.manager->checkButton), "Correct");
        EXPECT_FALSE(lab.manager->checkButton->interactable);
        EXPECT_EQ(lab.manager->timerText->text, "Success! Go to the computer room to start the next task!");
        // The contaminated sample is picked at random and no seed is set here, so the expected
        // list is built from correctData rather than written out.
        std::string list;
        for (int i = 0; i < 4; ++i)
            list += "Sample " + std::to_string(87 + i) + ": " +
                    OceanAcidManager::convertAcidNumtoString(lab.manager->correctData[static_cast<std::size_t>(i)]) + "\n";
        EXPECT_EQ(lab.manager->resultText->text, "Passed: All Data Correct!\n" + list);

        // Not complete until every processed bottle is in the bucket.
        lab.step();
        EXPECT_NE(lab.manager->resultText->text, "Success: All samples processed and data correct.");
        // Completion needs both halves, the passed check and the emptied water; the step above
        // showed that the check alone does not give it.
        lab.bucket->allWaterDumped = true;
        // The success sound plays on the first frame of the completed run only (the fixture's source
        // has no clip, so each play logs a line).
        pel::Log::Capture log;
        // Running on for a while instead of taking a single step lets a sound repeated on later
        // frames show up in the count.
        lab.seconds(0.1);
        EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                                [](const std::string& l) { return l.find("play once") != std::string::npos; }),
                  1);
        EXPECT_EQ(lab.manager->resultText->text, "Success: All samples processed and data correct.");
        // A completed run reverses the buttons: begin opens and restart closes.
        EXPECT_TRUE(lab.manager->beginButton->interactable);
        EXPECT_FALSE(lab.manager->restartButton->interactable);
    }
}

TEST(OceanAcidManager, TheFirstWrongAnswerFailsTheCheckWithTheFullAnswerList)
{
    AcidLab lab;
    lab.store().setInt(keys::CurrentLevel, 2);
    lab.begin();
    lab.manager->spawnBottles();
    answerCorrectly(*lab.manager);
    // Adding one modulo 4 gives a valid index that always differs from the right one, whatever
    // class was drawn.
    lab.manager->playerData[1] = (lab.manager->playerData[1] + 1) % 4;
    // Data buttons take every press, however close together: two presses bring sample 3 round by two.
    int before = lab.manager->playerData[2];
    // Index 2 is the third sample. Moving it by two makes it wrong as well, so the check meets two
    // wrong answers.
    lab.manager->updateDataButton(2);
    lab.manager->updateDataButton(2);
    EXPECT_EQ(lab.manager->playerData[2], (before + 2) % 4);
    lab.manager->CheckData();
    const std::string& result = lab.manager->resultText->text;
    // Searching backwards from position 0 tests that the text starts this way. The match stops
    // before the first class name, which depends on the draws.
    EXPECT_EQ(result.rfind("Failed: Incorrect Data\nCorrect Answers:\nSample 87: ", 0), 0u) << result;
    // Finding the last sample shows that the list is complete and does not end at the wrong
    // answer.
    EXPECT_NE(result.find("\nSample 90: "), std::string::npos);
    EXPECT_EQ(AcidLab::labelOf(lab.manager->checkButton), "Incorrect");
    EXPECT_TRUE(lab.manager->restartButton->interactable);
    EXPECT_FALSE(lab.manager->beginButton->interactable);
    EXPECT_FALSE(lab.manager->checkButton->interactable);
    EXPECT_FALSE(lab.manager->isLabPlaying);
    EXPECT_FALSE(lab.manager->allDataCorrect);
    // A failed check leaves the stored level as it was.
    EXPECT_EQ(lab.store().getInt(keys::CurrentLevel), 2);
}

TEST(OceanAcidManager, SceneStartDressesTheDeckAndTheConversionTable)
{
    // Region 3 is used for its temperature of -1.5, which tests both the sign and the decimal.
    AcidLab lab(3);
    lab.begin();
    EXPECT_EQ(lab.manager->location->text, "Region 3");
    EXPECT_EQ(lab.manager->normalPH->text, "-1.5");
    // The three rows are built from the record's PhRange: its lower end, both ends, then its upper
    // end.
    EXPECT_EQ(lab.manager->lowPHTxt->text, "< 7.75: Irregular Low");
    EXPECT_EQ(lab.manager->medPHTxt->text, "7.75 - 7.85: Acceptable");
    EXPECT_EQ(lab.manager->higPHTxt->text, "> 7.85: Irregular High");
    // The start copies the region's range into the samples, replacing what they held before.
    EXPECT_EQ(lab.sample(2).normalPH, pel::Vec2(7.75f, 7.85f));
    EXPECT_FALSE(lab.manager->sampeBottles[0]->activeSelf());
    EXPECT_FALSE(lab.manager->bigBottle->activeSelf());
    EXPECT_TRUE(lab.manager->aFrameUI->activeSelf());
    EXPECT_FALSE(lab.manager->labTimerUi->activeSelf());
    EXPECT_EQ(lab.manager->player->transform().position(), pel::Vec3(0, 0, -10));
    EXPECT_EQ(lab.manager->aFrameInstructions->text, "Time until samples are collected: lower rosette first ");
}

TEST(OceanAcidManager, TheSamplingCountdownRunsAtDepthThenMarksTheRosetteFilled)
{
    AcidLab lab;
    lab.begin();
    // The movement component is off, so the stage is set by hand to the one in which the countdown
    // runs.
    lab.frame->stage = 2;
    lab.step();
    // The time is counted down before it is shown: 1 - 0.02 = 0.98, whose whole seconds are 0.
    // Showing it first would have given 0:01.
    EXPECT_EQ(lab.manager->aFrameInstructions->text, "Time until sampling is finished: 0:00");
    EXPECT_FLOAT_EQ(lab.manager->collectTime, 0.98f);
    // This is longer than the 0.98 s left, so the countdown ends and the manager itself moves the
    // stage on to 3.
    lab.seconds(1.1);
    EXPECT_EQ(lab.frame->stage, 3);
    EXPECT_TRUE(lab.frame->isFilled);
    EXPECT_EQ(lab.manager->aFrameInstructions->text,
              "You've collected all the samples! Raise the rosette back onto the deck");

    lab.frame->isFilledandRaised = true;
    // The raised flag alone does not change the text; the rosette's local height counts too. At
    // -3.5 it is still too low, at -1 it is high enough.
    lab.manager->rosette->transform().setLocalPosition(pel::Vec3(0, -3.5f, 0));
    lab.step();
    EXPECT_EQ(lab.manager->aFrameInstructions->text,
              "You've collected all the samples! Raise the rosette back onto the deck");
    lab.manager->rosette->transform().setLocalPosition(pel::Vec3(0, -1, 0));
    lab.step();
    EXPECT_EQ(lab.manager->aFrameInstructions->text,
              "Maneuver the rosette onto the deck, and bring six of the Niskin bottles to the super tech!");
}

TEST(OceanAcidManager, AirExposureShowsTheTimeBeforeEachFramesCountAndFailsTheRunAtZero)
{
    AcidLab lab;
    lab.begin();
    lab.manager->spawnBottles();
    lab.step();
    // Here the time is shown before it is counted down. The other order would show 119.98 s as
    // 1:59.
    EXPECT_EQ(lab.manager->timerText->text, "Time until contamination from air exposure: 2:00");
    // The remaining time is cut to less than the 0.04 s run next, so the limit is passed without
    // playing through two minutes.
    lab.manager->sampleTimeLeft = 0.03f;
    lab.seconds(0.04);
    EXPECT_EQ(lab.manager->resultText->text, "Failed: Water Contaminated from excess air exposure.");
    EXPECT_FALSE(lab.manager->isLabPlaying);
    EXPECT_TRUE(lab.manager->restartButton->interactable);
    EXPECT_FALSE(lab.manager->beginButton->interactable);
    // Spoilt water cannot be checked any more.
    EXPECT_FALSE(lab.manager->checkButton->interactable);
}

TEST(OceanAcidManager, TheLabButtonStaysClosedUntilTheSamplesAreIn)
{
    AcidLab lab;
    lab.begin();
    lab.seconds(0.5);
    EXPECT_FALSE(lab.manager->goToLabBut->interactable);
    // Setting the flag directly stands in for the hand-over components, which set the same one.
    lab.manager->samplesCollected = true;
    lab.step();
    EXPECT_TRUE(lab.manager->goToLabBut->interactable);

    lab.manager->SwitchToLab();
    // Moving to the lab is also written to the store, under the key that a reloaded scene reads at
    // its start.
    EXPECT_EQ(lab.store().getString(keys::OAStage), "Lab");
    EXPECT_EQ(lab.manager->player->transform().position(), pel::Vec3(0, 0, 20));
    EXPECT_FALSE(lab.manager->aFrameUI->activeSelf());
    EXPECT_TRUE(lab.manager->LabAudioGroup->activeSelf());
    EXPECT_FALSE(lab.manager->DeckAudioGroup->activeSelf());
}

TEST(OceanAcidManager, RestartReloadsItselfIntoTheLabOnceAndTheComputerRoomIsTheFirstScene)
{
    {
        // The inner scope destroys the first scene before the second is built.
        AcidLab lab;
        lab.begin();
        lab.manager->Restart();
        EXPECT_EQ(lab.store().getString(keys::OAStage), "Lab");
        // Taking the request before the next button is pressed keeps the two apart, so the second
        // one must come from GoToComputerRoom().
        auto request = pel::SceneManager::takeRequest();
        ASSERT_TRUE(request);
        EXPECT_EQ(request->sceneName, "OceanAcidification");
        lab.manager->GoToComputerRoom();
        request = pel::SceneManager::takeRequest();
        ASSERT_TRUE(request);
        EXPECT_EQ(request->sceneName, "teleport");
        EXPECT_FALSE(lab.manager->LabAudioGroup->activeSelf());
    }
    AcidLab reloaded;
    // The new fixture gets the stage by hand, as the restart would have left it, and before
    // begin(), because the manager reads it at start.
    reloaded.store().setString(keys::OAStage, "Lab");
    reloaded.begin();
    // The stage is used up by the start: set back to "Start", it sends the next load to the deck
    // again.
    EXPECT_EQ(reloaded.store().getString(keys::OAStage), "Start");
    EXPECT_EQ(reloaded.manager->player->transform().position(), pel::Vec3(0, 0, 20));
    EXPECT_FALSE(reloaded.manager->aFrameUI->activeSelf());
}

TEST(OceanAcidManager, TheRegionInformationButtonTwiceReturnsToTheGeneralPanel)
{
    // Region 2 makes panel 2 the expected one, while the general panel is number 4.
    AcidLab lab(2);
    lab.begin();
    const auto& panels = lab.manager->regionInfoPanels;
    lab.manager->toggleLocationUI();
    EXPECT_TRUE(panels[2]->activeSelf());
    EXPECT_FALSE(panels[4]->activeSelf());
    // The second press swaps the panels back and clears regionInfoOn, so the next press would show
    // the region again.
    lab.manager->toggleLocationUI();
    EXPECT_FALSE(panels[2]->activeSelf());
    EXPECT_TRUE(panels[4]->activeSelf());
    EXPECT_FALSE(lab.manager->regionInfoOn);
}

}
}
