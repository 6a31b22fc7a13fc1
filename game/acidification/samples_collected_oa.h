// samplesCollectedOA: a plain counter for the A-frame bottle hand-over. It counts the bottles that
// arrive once the filled rosette is up (or once taking them has begun), shows the count, and tells
// the Ocean acidification manager when all are in.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "engine/ui/text.h"

namespace game {

class samplesCollectedOA : public pel::Behaviour {
public:
    // The A-frame, carrying FrameMovement.
    pel::Ref<pel::GameObject> rosette;
    // Carries OceanAcidManager.
    pel::Ref<pel::GameObject> OAManager;
    pel::Ref<pel::ui::TextLabel> rosetteInstructions;
    int rosettesCollected = 0;
    int maxRosetteCollect = 0;

    void onTriggerEnter(pel::GameObject& other) override;

    static void reflect(pel::Reflector<samplesCollectedOA>& r);
};

}
