// samplesCollectedOA: counting the A-frame's bottles in, with the count shown.
#include "game/acidification/samples_collected_oa.h"

#include <string>

#include "game/acidification/ocean_acid_manager.h"
#include "game/acidification/required_component.h"
#include "game/deck/frame_movement.h"

namespace game {

// Counts each accepted bottle once, removes it and shows either the running count or the closing
// message. The last bottle also sets samplesCollected on the acidification manager, which opens
// the lab button from its own update.
void samplesCollectedOA::onTriggerEnter(pel::GameObject& other)
{
    if (!other.compareTag("AframeBottle") || other.isDestroyed()) return;
    FrameMovement& frame = requiredComponent<FrameMovement>(rosette, "FrameMovement");
    // Either flag is enough. Once a first bottle has set collecting, later ones still count even
    // if isFilledandRaised has dropped to false.
    if (!frame.isFilledandRaised && !frame.collecting) return;
    ++rosettesCollected;
    frame.collecting = true;
    pel::destroy(&other);
    // With a quota of 6, the fifth bottle shows "5/6" and returns; the sixth goes on to the
    // message below.
    if (rosettesCollected != maxRosetteCollect) {
        rosetteInstructions->text =
            "Samples Collected: " + std::to_string(rosettesCollected) + "/" + std::to_string(maxRosetteCollect);
        return;
    }
    rosetteInstructions->text = "All samples collected, use the lab button to head to the lab!";
    requiredComponent<OceanAcidManager>(OAManager, "OceanAcidManager").samplesCollected = true;
}

void samplesCollectedOA::reflect(pel::Reflector<samplesCollectedOA>& r)
{
    r.field("rosette", &samplesCollectedOA::rosette)
        .field("OAManager", &samplesCollectedOA::OAManager)
        .field("rosetteInstructions", &samplesCollectedOA::rosetteInstructions)
        .field("rosettesCollected", &samplesCollectedOA::rosettesCollected)
        .field("maxRosetteCollect", &samplesCollectedOA::maxRosetteCollect);
}

PELAGORA_COMPONENT(samplesCollectedOA);

}
