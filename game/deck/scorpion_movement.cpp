// ScorpionMovement, NutrientScorpionMovement1: their texts and the lab button.
#include "game/deck/scorpion_movement.h"

#include "engine/core/log.h"

namespace game {

// Locks the lab button at start and unlocks it when the base class's sampling reports a filled,
// raised rosette; the rest is a choice of messages.
void ScorpionMovement::start() { goToLabBut->setInteractable(false); }

void ScorpionMovement::loweringNotice(float h)
{
    // Speaks only near the top, above -35, and logs on each such frame.
    if (h <= -35) return;
    show("Lowering the rosette...");
    pel::logDiagnostic("rosette lowering here");
}

void ScorpionMovement::filledAndRaised()
{
    // Repeated each frame while the rosette stays up, which changes nothing further.
    goToLabBut->setInteractable(true);
    old_working_scorpmov::filledAndRaised();
}

void ScorpionMovement::reflect(pel::Reflector<ScorpionMovement>& r)
{
    r.base<old_working_scorpmov>()
        .field("joystick", &ScorpionMovement::joystick)
        .field("lever", &ScorpionMovement::lever)
        .field("joystickXThreshold", &ScorpionMovement::joystickXThreshold)
        .field("joystickZThreshold", &ScorpionMovement::joystickZThreshold);
}

void NutrientScorpionMovement1::filledAndRaised()
{
    goToLabBut->setInteractable(true);
    // Replaces the parent's deck instruction instead of extending it, hence the repeated unlock
    // above.
    show("Samples raised, now go to the lab!");
}

PELAGORA_COMPONENT(ScorpionMovement);
PELAGORA_COMPONENT(NutrientScorpionMovement1);

}
