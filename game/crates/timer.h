// Timer: the crate task's clock. A ten-second instruction phase, then the countdown; it ends the
// task when every crate is secured (result, success sound, back to the lobby) or when the time runs
// out (result, then the scene again for another try).
#pragma once

#include <array>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/scene/asset.h"
#include "engine/scene/reflection.h"
#include "engine/ui/text.h"
#include "game/crates/crate_texts.h"

namespace game {

class Timer : public pel::Behaviour {
public:
    pel::Ref<pel::ui::TextLabel> timerText;
    // Seconds.
    float timeLeft = 360;
    // False once the time has run out.
    bool timeRunning = true;
    pel::Ref<pel::GameObject> gameOverPanel;
    pel::Ref<pel::ui::TextLabel> panelText;
    // Shown once the instruction phase is over.
    pel::Ref<pel::GameObject> tutorialPanel;
    // Seconds from the end of the task to the scene change.
    float reloadDelay = 5;
    // Seconds of the instruction phase.
    float tutorialTime = 10;
    bool displayTutorial = true;
    bool playedSucceed = false;
    pel::Ref<pel::AudioSource> playerAudio;
    pel::Asset<pel::AudioClip> SuccessSound;
    // The deck's ambient sounds, silenced when the task ends.
    pel::Ref<pel::GameObject> DeckAudioGroup;

    void update() override;

    // Loads the current scene again, by its place in the scene list.
    void restart();
    void GoToComputerRoom();

    static void reflect(pel::Reflector<Timer>& r);

private:
    void succeed();
    void timeOut();
    pel::Routine returnToLobby();
    pel::Routine tryAgain();

    // Each end schedules its scene change once; whichever comes due first ends the scene.
    bool lobbyScheduled_ = false;
    bool retryScheduled_ = false;
    std::array<char, crate_texts::BufferSize> line_{};
};

}
