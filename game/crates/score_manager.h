// ScoreManager: the crate task's score keeper. It counts the secured crates and shows the count,
// shows the crates when the task starts, composes the result text (storing progress level 2 once
// every crate is secured) and dresses the deck for the stored region and sea state.
#pragma once

#include <array>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/crates/crate_texts.h"
#include "game/flow/environment.h"

namespace game {

class ScoreManager : public pel::Behaviour {
public:
    pel::Ref<pel::ui::TextLabel> scoreText;
    int score = 0;
    int cratesRequired = 6;
    // The scene's score keeper, for the drop zones, the pickup and the timer; the manager of the scene
    // loaded last (a reloaded scene's manager replaces the old one).
    static inline pel::Ref<ScoreManager> instance;
    ObjectList crates;
    pel::Ref<pel::ui::Button> startButton;
    pel::Ref<pel::ui::Button> restartButton;
    ObjectList oceanTiles;
    ColorList oceanColors;
    ColorList secondColor;
    int currentRegion = 0;
    int seaSickIndex = 0;
    pel::Ref<pel::GameObject> dirLight;
    RegionList regionData;
    ToggleList seaStateToggles;

    void awake() override;
    void start() override;

    void AddPoints();
    // The score may go below 0.
    void ReducePoints();
    int GetScore() const { return score; }
    bool allCollected() const { return score >= cratesRequired; }
    // Shows the crates; the restart button opens and the start button closes.
    void spawn();
    // The too-few text, or the all-crates text after storing progress level 2 (over any other level).
    const std::string& getResult();
    void GoToComputerRoom();
    // The environment routine; the argument is not used (the sea state is read from the store). With
    // no ocean tiles it does nothing at all, the sun included.
    void changeOcean(int seaSicknum);
    void sun();
    void setSeastateToggles();

    static void reflect(pel::Reflector<ScoreManager>& r);

private:
    void showScore();

    std::array<char, crate_texts::BufferSize> line_{};
};

}
