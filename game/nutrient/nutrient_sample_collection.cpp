// nutrientSampleCollection: counting both cranes' bottles in, the progress lines, and the
// crew member's small gesture and bottle prop after each one.
#include "game/nutrient/nutrient_sample_collection.h"

#include <string>

#include "game/deck/frame_movement.h"
#include "game/deck/old_working_scorpmov.h"
#include "game/nutrient/nutrient_manager.h"

namespace game {

namespace {

// The prefix brings its own trailing space: "A-frame Samples Collected: " with 3 and 6 gives
// "A-frame Samples Collected: 3/6".
std::string countLine(const char* prefix, int count, int needed)
{
    return prefix + std::to_string(count) + "/" + std::to_string(needed);
}

}

// Clears both done flags and locks the lab button, but leaves the two bottle counts at the values
// they hold when the scene starts.
void nutrientSampleCollection::start()
{
    aframe_done = false;
    scorpion_done = false;
    goToLabBut->setInteractable(false);
    animator = gameObject().getComponent<pel::Animator>();
    if (bottle_reference) bottle_reference->setActive(false);
}

// Polls the two flags that onTriggerEnter sets. Once both are true, the button and the text are
// set again on every frame, so this line replaces the A-frame's own completion message.
void nutrientSampleCollection::update()
{
    if (!aframe_done || !scorpion_done) return;
    goToLabBut->setInteractable(true);
    aframeInstructions->text = "All set! I'll bottles these up for you and leave them in the lab.";
}

void nutrientSampleCollection::onTriggerEnter(pel::GameObject& other)
{
    // A bottle already handed over this frame is on its way out.
    if (other.isDestroyed()) return;
    // Looked up for whatever enters the trigger, so aframerosette must be set even when a scorpion
    // bottle arrives; frame itself is only used after the tag test.
    auto* frame = aframerosette->getComponent<FrameMovement>();
    // The first bottle needs the frame filled and raised. Taking it sets collecting, which lets
    // the following bottles in even if isFilledandRaised has dropped by then. The scorpion branch
    // has no such latch and tests isFilledandRaised for each bottle.
    if (other.compareTag("AframeBottle") && (frame->isFilledandRaised || frame->collecting)) {
        ++aframeCollected;
        received();
        frame->collecting = true;
        pel::destroy(&other);
        // With the default of 6, the fifth bottle shows "5/6" and the sixth shows the completion
        // line and sets the flags. aframe_done feeds update() here, while aDone tells the manager.
        if (aframeCollected >= maxRosetteCollect) {
            aframeInstructions->text = "All A-Frame samples collected!";
            aframe_done = true;
            nutrientManager->getComponent<NutrientManager>()->aDone = true;
        } else {
            aframeInstructions->text = countLine("A-frame Samples Collected: ", aframeCollected, maxRosetteCollect);
        }
    } else if (other.compareTag("rosetteBottle") &&
               scorpionrosette->getComponent<old_working_scorpmov>()->isFilledandRaised) {
        ++scorpionCollected;
        received();
        pel::destroy(&other);
        if (scorpionCollected >= maxRosetteCollect) {
            scorpionInstructions->text = "All scorpion samples collected!";
            nutrientManager->getComponent<NutrientManager>()->scorpDone = true;
            scorpion_done = true;
        } else {
            scorpionInstructions->text =
                countLine("Scorpion samples Collected: ", scorpionCollected, maxRosetteCollect);
        }
    }
}

// Starts both routines side by side, so the one-second gesture and the longer prop display run on
// their own timers and neither delays the counting.
void nutrientSampleCollection::received()
{
    startRoutine(thebitflipper9000());
    startRoutine(showBottleBriefly());
}

pel::Routine nutrientSampleCollection::thebitflipper9000()
{
    if (!animator) co_return;
    animator->setBool("turn", true);
    co_await pel::WaitSeconds{1};
    // Tested again because the animator may have gone during the wait.
    if (animator) animator->setBool("turn", false);
}

pel::Routine nutrientSampleCollection::showBottleBriefly()
{
    // A crew member without the prop still takes the bottle.
    if (!bottle_reference) co_return;
    bottle_reference->setActive(true);
    co_await pel::WaitSeconds{bottleHoldTime};
    if (bottle_reference) bottle_reference->setActive(false);
}

// Binds the runtime state as well as the scene references. start() overwrites the done flags and
// animator, whereas a bound count carries into the first hand-over.
void nutrientSampleCollection::reflect(pel::Reflector<nutrientSampleCollection>& r)
{
    r.field("aframerosette", &nutrientSampleCollection::aframerosette)
        .field("scorpionrosette", &nutrientSampleCollection::scorpionrosette)
        .field("nutrientManager", &nutrientSampleCollection::nutrientManager)
        .field("aframeInstructions", &nutrientSampleCollection::aframeInstructions)
        .field("scorpionInstructions", &nutrientSampleCollection::scorpionInstructions)
        .field("aframeCollected", &nutrientSampleCollection::aframeCollected)
        .field("scorpionCollected", &nutrientSampleCollection::scorpionCollected)
        .field("maxRosetteCollect", &nutrientSampleCollection::maxRosetteCollect)
        .field("aframe_done", &nutrientSampleCollection::aframe_done)
        .field("scorpion_done", &nutrientSampleCollection::scorpion_done)
        .field("goToLabBut", &nutrientSampleCollection::goToLabBut)
        .field("animator", &nutrientSampleCollection::animator)
        .field("bottle_reference", &nutrientSampleCollection::bottle_reference)
        .field("bottleHoldTime", &nutrientSampleCollection::bottleHoldTime)
        .field("rosetteInstructions", &nutrientSampleCollection::rosetteInstructions);
}

PELAGORA_COMPONENT(nutrientSampleCollection);

}
