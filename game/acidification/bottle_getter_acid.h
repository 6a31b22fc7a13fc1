// bottleGetterAcid: the crew member on deck who takes the A-frame's Niskin bottles. Each bottle that
// arrives once the filled rosette is back up is counted, shown briefly in the crew member's hand and
// removed; when enough are in, the Ocean acidification manager hears that the samples are collected.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "engine/ui/text.h"

namespace game {

class bottleGetterAcid : public pel::Behaviour {
public:
    // The A-frame, carrying FrameMovement.
    pel::Ref<pel::GameObject> rosette;
    // Carries OceanAcidManager.
    pel::Ref<pel::GameObject> OAManager;
    pel::Ref<pel::ui::TextLabel> rosetteInstructions;
    int rosettesCollected = 0;
    int maxRosetteCollect = 0;
    // A bottle prop in the crew member's hand; may be absent.
    pel::Ref<pel::GameObject> bottle_reference;
    float bottleHoldTime = 3;
    // Found on the same object at scene start.
    pel::Ref<pel::Animator> animator;

    void start() override;
    void update() override;
    void onTriggerEnter(pel::GameObject& other) override;

    static void reflect(pel::Reflector<bottleGetterAcid>& r);

private:
    pel::Routine thebitflipper9000();
    pel::Routine showBottleBriefly();
    pel::Routine thebit();
};

}
