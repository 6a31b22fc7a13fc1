// The crate task's clock: the instruction phase, the first countdown line, and both ends of the
// task with their texts, sound, store and scene changes, including the last crate after time-out.
#include <gtest/gtest.h>

#include "crate_fixture.h"
#include "engine/audio/audio_capture.h"
#include "engine/audio/audio_clip.h"
#include "game/crates/timer.h"

namespace game {
namespace {

using test::CrateDeck;

// The tests step the crate task's timer through simulated frames and watch how it ends. Clock
// builds the board, panels, sound source and timer on a deck; crates are then secured through the
// score manager, and the timer reacts in the frames that follow. An ending is read from the result
// panel, the deck's sound group, the captured chimes, the store and finally the requested scene.
// Tests that shorten the phases do so before begin().
const char* const tooFew = "Oops! You weren't able to secure all the crates in time. Try again";
const char* const allSecured =
    "Good job! Everything is now secure. Head back to the computer room to start the science tasks!";

// Holds the deck by reference, so the deck must be declared first and outlive it. Build it before
// deck.begin(). The capture member is constructed before the body runs, so it is already in place
// when the sound source is made.
struct Clock {
    explicit Clock(CrateDeck& deck) : deck(deck)
    {
        pel::GameObject& board = deck.object("Board", pel::Vec3(0));
        countdown = &deck.object("Countdown", pel::Vec3(0), &board).addComponent<pel::ui::Text>();
        // A text the first countdown write can't produce, which lets a test detect that write as a
        // change of the label.
        countdown->text = "Time left : 6:00";
        tutorial = &deck.object("Tutorial", pel::Vec3(0), &board);
        tutorial->setActive(false);
        result = &deck.object("Result", pel::Vec3(0), &board);
        result->setActive(false);
        resultText = &deck.object("Text", pel::Vec3(0), result).addComponent<pel::ui::Text>();
        ambience = &deck.object("DeckAudioGroup", pel::Vec3(0));
        auto& speaker = deck.object("Speaker", pel::Vec3(0));
        auto& source = speaker.addComponent<pel::AudioSource>();
        // Keeps the source from playing by itself, so a chime counted later was asked for.
        source.playOnAwake = false;

        timer = &board.addComponent<Timer>();
        timer->timerText = countdown;
        timer->gameOverPanel = result;
        timer->panelText = resultText;
        timer->tutorialPanel = tutorial;
        timer->playerAudio = &source;
        timer->SuccessSound = pel::AssetLibrary::load<pel::AudioClip>("sounds/success_chime.wav");
        timer->DeckAudioGroup = ambience;
    }

    // Only the score changes here; run at least one frame before checking how the timer responded.
    void secure(int crates)
    {
        for (int i = 0; i < crates; ++i) deck.scores->AddPoints();
    }

    // Runs frames until a scene change is asked for (at most limit seconds); its name and when.
    std::pair<std::string, double> runToSceneChange(double limit = 30)
    {
        // At 0.02 s a frame, the default limit is about 1500 frames. The request is polled after
        // each one, so the returned time is accurate to a frame.
        for (int i = 0; i < static_cast<int>(limit / 0.02); ++i) {
            deck.frame();
            std::string request = CrateDeck::takeSceneRequest();
            if (!request.empty()) return {request, pel::Time::time()};
        }
        // An empty name means the limit passed without a request, which fails the caller's
        // comparison of the scene.
        return {"", pel::Time::time()};
    }

    int chimes() const
    {
        int n = 0;
        // Matches on the clip's name, so other sounds in the capture don't count.
        for (const auto& s : capture.played()) n += s.clip == "sounds/success_chime.wav" ? 1 : 0;
        return n;
    }

    CrateDeck& deck;
    pel::AudioCapture capture;
    Timer* timer = nullptr;
    pel::ui::Text* countdown = nullptr;
    pel::ui::Text* resultText = nullptr;
    pel::GameObject* tutorial = nullptr;
    pel::GameObject* result = nullptr;
    pel::GameObject* ambience = nullptr;
};

TEST(Timer, TheCountdownIsFirstWrittenJustOverTenSecondsInReadingFiveFiftyNine)
{
    CrateDeck deck;
    Clock clock(deck);
    deck.begin();
    // -1 stands for "not written yet". The loop also stops at 12 s, so a countdown that never
    // starts fails the checks below instead of hanging.
    double firstWrite = -1;
    while (pel::Time::time() < 12 && firstWrite < 0) {
        deck.frame();
        if (clock.countdown->text != "Time left : 6:00") firstWrite = pel::Time::time();
        else EXPECT_FALSE(clock.tutorial->activeSelf()) << pel::Time::time();
    }
    EXPECT_GT(firstWrite, 10.0);
    EXPECT_LT(firstWrite, 10.1);
    // One 0.02 s frame off six minutes leaves 359.98 s; fractions are cut, not rounded, so it
    // reads 5:59.
    EXPECT_EQ(clock.countdown->text, "Time left : 5:59");
    EXPECT_TRUE(clock.tutorial->activeSelf());
    EXPECT_TRUE(clock.timer->timeRunning);
    EXPECT_EQ(CrateDeck::takeSceneRequest(), "");
}

TEST(Timer, TheSixthCrateEndsTheTaskOnceAndReturnsToTheLobbyFiveSecondsLater)
{
    CrateDeck deck;
    Clock clock(deck);
    deck.store().setInt(keys::CurrentLevel, 4);
    deck.begin();
    // Twelve seconds lead past the instruction phase, which lasts about ten, into the running
    // countdown.
    deck.seconds(12);
    clock.secure(5);
    deck.frames(3);
    EXPECT_FALSE(clock.result->activeSelf());

    clock.secure(1);
    // Taken before the timer has had a frame to notice the sixth crate; the 0.05 s tolerance below
    // absorbs that frame's delay.
    double securedAt = pel::Time::time();
    auto [scene, at] = clock.runToSceneChange();
    EXPECT_EQ(scene, "teleport");
    EXPECT_NEAR(at - securedAt, 5.0, 0.05);
    EXPECT_EQ(clock.resultText->text, allSecured);
    EXPECT_TRUE(clock.result->activeSelf());
    EXPECT_FALSE(clock.ambience->activeSelf());
    EXPECT_EQ(deck.store().getInt(keys::CurrentLevel), 2);
    // Some 250 frames pass with the score at six, yet the chime sounds once. It has to be an
    // ASSERT because back() on an empty list is undefined.
    ASSERT_EQ(clock.chimes(), 1);
    EXPECT_FLOAT_EQ(clock.capture.played().back().volume, 0.5f);
    EXPECT_TRUE(clock.timer->playedSucceed);
}

TEST(Timer, RunningOutWithFiveCratesShowsTheTooFewTextAndTriesAgainFiveSecondsLater)
{
    CrateDeck deck;
    Clock clock(deck);
    // Short phases make time-out arrive after about two seconds instead of more than six minutes.
    clock.timer->tutorialTime = 0.1f;
    clock.timer->timeLeft = 2;
    deck.begin();
    clock.secure(5);
    while (clock.timer->timeRunning && pel::Time::time() < 5) deck.frame();
    // The loop above also ends at its 5 s guard, and the five-second wait can only be measured
    // from a real time-out.
    ASSERT_FALSE(clock.timer->timeRunning);
    double ranOutAt = pel::Time::time();
    EXPECT_EQ(clock.countdown->text, "Time left : 0:00");
    EXPECT_EQ(clock.resultText->text, tooFew);
    EXPECT_TRUE(clock.result->activeSelf());
    EXPECT_FALSE(clock.ambience->activeSelf());

    auto [scene, at] = clock.runToSceneChange();
    EXPECT_EQ(scene, "secureCrate");
    EXPECT_NEAR(at - ranOutAt, 5.0, 0.05);
    EXPECT_FALSE(deck.store().hasKey(keys::CurrentLevel));
    EXPECT_EQ(clock.chimes(), 0);
}

// The last crate secured after the time ran out turns the result into success, but the retry that
// time-out scheduled is due first and wins.
TEST(Timer, TheLastCrateAfterTimeOutStoresTheLevelButTheRetryComesFirst)
{
    CrateDeck deck;
    Clock clock(deck);
    clock.timer->tutorialTime = 0.1f;
    clock.timer->timeLeft = 1;
    deck.begin();
    clock.secure(5);
    while (clock.timer->timeRunning) deck.frame();
    double ranOutAt = pel::Time::time();
    // Two seconds into the five-second wait. A return to the lobby counted from this crate would
    // be due about seven seconds after time-out, later than the retry at five.
    deck.seconds(2);
    clock.secure(1);
    deck.frame();
    EXPECT_EQ(clock.resultText->text, allSecured);
    EXPECT_EQ(deck.store().getInt(keys::CurrentLevel), 2);
    EXPECT_EQ(clock.chimes(), 1);

    auto [scene, at] = clock.runToSceneChange();
    EXPECT_EQ(scene, "secureCrate");
    EXPECT_NEAR(at - ranOutAt, 5.0, 0.05);
}

TEST(Timer, TheButtonsLeaveForTheLobbyQuietlyOrLoadTheTaskAgain)
{
    CrateDeck deck;
    Clock clock(deck);
    deck.begin();
    // No frame runs between the button's method and the check, so the request has to be made
    // within the call itself.
    clock.timer->restart();
    EXPECT_EQ(CrateDeck::takeSceneRequest(), "secureCrate");
    clock.timer->GoToComputerRoom();
    EXPECT_EQ(CrateDeck::takeSceneRequest(), "teleport");
    EXPECT_FALSE(clock.ambience->activeSelf());
}

}
}
