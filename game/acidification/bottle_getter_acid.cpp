// bottleGetterAcid: the A-frame bottle hand-over, its thanks and the turn of the crew member.
#include "game/acidification/bottle_getter_acid.h"

#include <string>

#include "game/acidification/ocean_acid_manager.h"
#include "game/acidification/required_component.h"
#include "game/deck/frame_movement.h"
#include "game/flow/enough_bottles_line.h"

namespace game {

// Counts the bottles handed to the crew member against a quota and tells the acidification manager
// when the quota is met. A bottle entering the trigger goes through onTriggerEnter, which starts
// the timed routines, removes the bottle and picks the reply by comparing rosettesCollected with
// maxRosetteCollect. The manager's samplesCollected flag then comes back through update, which
// rewrites the instruction text on each frame while the flag is set.
void bottleGetterAcid::start()
{
    animator = getComponent<pel::Animator>();
    if (auto* prop = bottle_reference.get()) prop->setActive(false);
}

void bottleGetterAcid::update()
{
    if (requiredComponent<OceanAcidManager>(OAManager, "OceanAcidManager").samplesCollected)
        rosetteInstructions->text = "All set! I'll transfer water to your sample bottles and leave them in the lab!";
}

void bottleGetterAcid::onTriggerEnter(pel::GameObject& other)
{
    // A bottle already marked destroyed is turned away, so one that touches the trigger again is
    // not counted twice.
    if (!other.compareTag("AframeBottle") || other.isDestroyed()) return;
    FrameMovement& frame = requiredComponent<FrameMovement>(rosette, "FrameMovement");
    if (!frame.isFilledandRaised) return;
    startRoutine(thebitflipper9000());
    // showBottleBriefly uses the prop without testing it, so the test has to come before the
    // routine starts.
    if (bottle_reference) startRoutine(showBottleBriefly());
    ++rosettesCollected;
    pel::destroy(&other);
    frame.collecting = true;
    if (rosettesCollected == maxRosetteCollect) {
        rosetteInstructions->text = "All set! I'll bottles these up for you and leave them in the lab!";
        requiredComponent<OceanAcidManager>(OAManager, "OceanAcidManager").samplesCollected = true;
    } else if (rosettesCollected > maxRosetteCollect) {
        startRoutine(thebit());
    } else {
        // With a quota of 6, the second bottle leaves 6 - 2 and the text reads "only 4 more!".
        rosetteInstructions->text = "Thank you, only " + std::to_string(maxRosetteCollect - rosettesCollected) + " more!";
    }
}

pel::Routine bottleGetterAcid::thebitflipper9000()
{
    if (auto* a = animator.get()) a->setBool("turn", true);
    co_await pel::WaitSeconds{1};
    // The animator is looked up afresh after the wait, since it may have gone in the meantime.
    if (auto* a = animator.get()) a->setBool("turn", false);
}

pel::Routine bottleGetterAcid::showBottleBriefly()
{
    bottle_reference->setActive(true);
    co_await pel::WaitSeconds{bottleHoldTime};
    bottle_reference->setActive(false);
}

pel::Routine bottleGetterAcid::thebit() { return sayEnoughBottlesThenGoToLab(rosetteInstructions); }

void bottleGetterAcid::reflect(pel::Reflector<bottleGetterAcid>& r)
{
    r.field("rosette", &bottleGetterAcid::rosette)
        .field("OAManager", &bottleGetterAcid::OAManager)
        .field("rosetteInstructions", &bottleGetterAcid::rosetteInstructions)
        .field("rosettesCollected", &bottleGetterAcid::rosettesCollected)
        .field("maxRosetteCollect", &bottleGetterAcid::maxRosetteCollect)
        .field("bottle_reference", &bottleGetterAcid::bottle_reference)
        .field("bottleHoldTime", &bottleGetterAcid::bottleHoldTime)
        .field("animator", &bottleGetterAcid::animator);
}

PELAGORA_COMPONENT(bottleGetterAcid);

}
