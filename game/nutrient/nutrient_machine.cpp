// NutrientMachine: a dyed small bottle in the trigger volume shows its chart, filled in over
// fillDuration seconds of game time.
#include "game/nutrient/nutrient_machine.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/biopump/bottle_controller.h"

namespace game {

void NutrientMachine::onTriggerEnter(pel::GameObject& other)
{
    if (!other.compareTag("Small Bottle")) return;
    auto* bottle = other.getComponent<BottleController>();
    if (!bottle || !bottle->hasDye) return;
    pel::logDiagnostic("Machine collided with small bottle");
    startRoutine(FillImageCR());
    bottle->beenProcessed = true;
    NutrientImage->picture = bottle->nutrientIMG;
}

pel::Routine NutrientMachine::FillImageCR()
{
    NutrientImage->fillAmount = 0;
    // Each frame adds its own share of the duration: a paused frame (no time) adds nothing and the
    // fill goes on when the game does; a duration of 0 or less shows the chart at once.
    while (fillDuration > 0) {
        float fill = NutrientImage->fillAmount + pel::Time::deltaTime() / fillDuration;
        if (fill >= 1) break;
        NutrientImage->fillAmount = fill;
        co_await pel::NextFrame{};
    }
    NutrientImage->fillAmount = 1;
}

void NutrientMachine::reflect(pel::Reflector<NutrientMachine>& r)
{
    r.field("NutrientImage", &NutrientMachine::NutrientImage).field("fillDuration", &NutrientMachine::fillDuration);
}

PELAGORA_COMPONENT(NutrientMachine);

}
