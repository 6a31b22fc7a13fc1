// NutrientMachine: the lab's nutrient analyser. A dyed sample bottle put into it is marked processed
// and its nutrient chart is revealed on the analyser's screen by a filling image.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "engine/scene/reflection.h"
#include "engine/ui/image.h"

namespace game {

class NutrientMachine : public pel::Behaviour {
public:
    pel::Ref<pel::ui::Image> NutrientImage;
    // Seconds the chart takes to fill (1 to 5).
    float fillDuration = 2;

    void onTriggerEnter(pel::GameObject& other) override;

    static void reflect(pel::Reflector<NutrientMachine>& r);

private:
    pel::Routine FillImageCR();
};

}
