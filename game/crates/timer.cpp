// Timer: the instruction phase, the countdown and the two ends of the crate task.
#include "game/crates/timer.h"

#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "game/crates/score_manager.h"

namespace game {

// Runs on after the task has ended, until the scene changes, so succeed and timeOut are called
// again each frame. Whatever they must do only once sits behind a flag.
void Timer::update()
{
    float dt = pel::Time::deltaTime();
    if (displayTutorial) {
        tutorialTime -= dt;
        // The frame that ends the instruction phase still returns, so the countdown starts on the
        // next one and loses nothing to the overshoot.
        if (tutorialTime < 0) displayTutorial = false;
        return;
    }
    tutorialPanel->setActive(true);

    if (timeLeft > 0) {
        timeLeft -= dt;
        if (timeLeft < 0) timeRunning = false;
    }
    std::string_view line = crate_texts::countdownLine(timeLeft, line_);
    // The text changes about once a second, so comparing first leaves the label untouched in the
    // frames between.
    if (timerText->text != line) timerText->text = line;

    ScoreManager& scores = *ScoreManager::instance;
    if (scores.score >= scores.cratesRequired) succeed();
    // Not an else: with the time out and every crate in, both ends run in the same frame. They
    // agree on the text because getResult chooses it from the score.
    if (!timeRunning) timeOut();
}

void Timer::succeed()
{
    panelText->text = ScoreManager::instance->getResult();
    // Without the flag the sound would start again every frame until the scene changes.
    if (!playedSucceed) {
        playedSucceed = true;
        playerAudio->playOneShot(SuccessSound, 0.5f);
    }
    DeckAudioGroup->setActive(false);
    gameOverPanel->setActive(true);
    // The clock keeps running after a success. With the default delay of 5 and 3 seconds left, the
    // lobby is due after 5 seconds and the retry only after 8, so the lobby comes first.
    if (!lobbyScheduled_) {
        lobbyScheduled_ = true;
        startRoutine(returnToLobby());
    }
}

void Timer::timeOut()
{
    // With every crate in by now this also stores the level, but the retry below is already due first.
    panelText->text = ScoreManager::instance->getResult();
    gameOverPanel->setActive(true);
    DeckAudioGroup->setActive(false);
    // Crates secured 2 seconds after this point do not cancel the retry: it is due in 5 seconds,
    // the lobby only in 7.
    if (!retryScheduled_) {
        retryScheduled_ = true;
        startRoutine(tryAgain());
    }
}

pel::Routine Timer::returnToLobby()
{
    // Only this routine waits; update goes on meanwhile and keeps the result panel up to date.
    co_await pel::WaitSeconds{reloadDelay};
    pel::SceneManager::loadScene("teleport");
}

pel::Routine Timer::tryAgain()
{
    co_await pel::WaitSeconds{reloadDelay};
    restart();
}

void Timer::restart() { pel::SceneManager::loadScene(pel::SceneManager::activeScenePosition()); }

void Timer::GoToComputerRoom()
{
    // Leaves at once, without the delay, and stores no progress: that happens only in getResult.
    DeckAudioGroup->setActive(false);
    pel::SceneManager::loadScene("teleport");
}

void Timer::reflect(pel::Reflector<Timer>& r)
{
    r.field("timerText", &Timer::timerText)
        .field("timeLeft", &Timer::timeLeft)
        .field("timeRunning", &Timer::timeRunning)
        .field("gameOverPanel", &Timer::gameOverPanel)
        .field("panelText", &Timer::panelText)
        .field("tutorialPanel", &Timer::tutorialPanel)
        .field("reloadDelay", &Timer::reloadDelay)
        .field("tutorialTime", &Timer::tutorialTime)
        .field("displayTutorial", &Timer::displayTutorial)
        .field("playedSucceed", &Timer::playedSucceed)
        .field("playerAudio", &Timer::playerAudio)
        .field("SuccessSound", &Timer::SuccessSound)
        .field("DeckAudioGroup", &Timer::DeckAudioGroup)
        .operation("restart", &Timer::restart)
        .operation("GoToComputerRoom", &Timer::GoToComputerRoom);
}

PELAGORA_COMPONENT(Timer);

}
