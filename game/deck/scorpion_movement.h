// ScorpionMovement and NutrientScorpionMovement1: the scorpion crane of the Biopump and Nutrient
// scenes, as old_working_scorpmov but each with its own texts and a button that leads to the lab,
// made interactable once the filled rosette is back up.
#pragma once

#include "game/deck/old_working_scorpmov.h"

namespace game {

class ScorpionMovement : public old_working_scorpmov {
public:
    // Not read here.
    pel::Ref<pel::GameObject> joystick;
    pel::Ref<pel::GameObject> lever;
    float joystickXThreshold = 0;
    float joystickZThreshold = 0;

    void start() override;

    static void reflect(pel::Reflector<ScorpionMovement>& r);

protected:
    void loweringNotice(float h) override;
    std::string_view countdownPrefix() const override { return "Time until Niskin bottles are filled: "; }
    std::string_view filledText() const override { return "Niskin bottles are  filled, raise the rosette back up."; }
    void filledAndRaised() override;
};

class NutrientScorpionMovement1 : public ScorpionMovement {
public:
    static void reflect(pel::Reflector<NutrientScorpionMovement1>& r) { r.base<ScorpionMovement>(); }

protected:
    void loweringNotice(float) override {}
    std::string_view countdownPrefix() const override { return old_working_scorpmov::countdownPrefix(); }
    std::string_view filledText() const override { return old_working_scorpmov::filledText(); }
    void filledAndRaised() override;
};

}
