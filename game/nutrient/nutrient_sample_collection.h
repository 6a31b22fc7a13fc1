// nutrientSampleCollection: the crew member on deck who takes the Niskin bottles of both cranes,
// the A-frame's ("AframeBottle") and the scorpion crane's ("rosetteBottle"), counted apart. Each
// complete set tells the Nutrient manager; with both in, the lab button opens.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "engine/scene/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

class nutrientSampleCollection : public pel::Behaviour {
public:
    // The A-frame (FrameMovement) and the scorpion crane (old_working_scorpmov).
    pel::Ref<pel::GameObject> aframerosette;
    pel::Ref<pel::GameObject> scorpionrosette;
    // Carries the NutrientManager.
    pel::Ref<pel::GameObject> nutrientManager;
    pel::Ref<pel::ui::TextLabel> aframeInstructions;
    pel::Ref<pel::ui::TextLabel> scorpionInstructions;
    int aframeCollected = 0;
    int scorpionCollected = 0;
    // Bottles needed from each crane.
    int maxRosetteCollect = 6;
    bool aframe_done = false;
    bool scorpion_done = false;
    pel::Ref<pel::ui::Button> goToLabBut;
    // Found on this object at scene start.
    pel::Ref<pel::Animator> animator;
    // The bottle prop shown for a moment after each hand-over.
    pel::Ref<pel::GameObject> bottle_reference;
    float bottleHoldTime = 3;
    pel::Ref<pel::ui::TextLabel> rosetteInstructions;

    void start() override;
    void update() override;
    void onTriggerEnter(pel::GameObject& other) override;

    static void reflect(pel::Reflector<nutrientSampleCollection>& r);

private:
    void received();
    pel::Routine thebitflipper9000();
    pel::Routine showBottleBriefly();
};

}
