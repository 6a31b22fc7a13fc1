// samplesCollected, samplesCollected2: the counting, the lab transfer and the crane tutorials.
#include "game/biopump/samples_collected.h"

#include <array>
#include <string_view>

#include "engine/core/log.h"
#include "game/biopump/biopump_manager.h"
#include "game/deck/old_working_scorpmov.h"
#include "game/deck/scorpion_movement.h"

namespace game {

namespace {

// Both classes add bottles to rosettesCollected and let teleportLab call the manager's beginTest
// once the crane reports itself filled and raised and the count equals maxRosetteCollect. They
// read that crane flag from different components. The first counts whatever enters at any time,
// while the second also needs the crane ready before it accepts a bottle, which it then destroys.
// The tutorials are routines writing to rosetteInstructions, the same label on which the second
// class reports its progress.
struct TutorialLine {
    std::string_view text;
    float wait;
};

constexpr std::array<TutorialLine, 4> shortTutorial{{
    {"Hey, you made it up the ladder!", 8},
    {"The round controller on the right moves the scorpion arm.", 8},
    {"The handle controller on the left lowers and raises the rosette line.", 8},
    {"Here, try descending the rosette into the ocean.", 10},
}};

constexpr std::array<std::string_view, 9> longTutorial{
    "Hey, you made it up the ladder!",
    "That right control (the black handle) handles the horizontal movement of the crane.",
    "You can use it to swing the crane left and right, and extend the arm over the ocean.",
    "The left control (the slider) handles the up / down movement of the rosette.",
    "You can use it to lower and raise the rosette.",
    "Since the equipment is expensive, we want to lower the rosette without damaging it.",
    "Dropping way too quickly, or having the cable get tangled from the wind will cause it to get damaged.",
    "You'll notice it start to happen when it gets to either side of your view.",
    "Here, try descending the rosette into the water.",
};

}

void samplesCollected::onTriggerEnter(pel::GameObject& /*other*/) { ++rosettesCollected; }

void samplesCollected::teleportLab()
{
    // The count must match exactly: with a maximum of 3, neither 2 nor 4 opens the way to the lab.
    if (rosette->getComponent<old_working_scorpmov>()->isFilledandRaised && rosettesCollected == maxRosetteCollect)
        BioManager->getComponent<BiopumpManager>()->beginTest();
}

// Adds one without looking at the argument, so a caller can raise the count without anything
// entering the trigger.
void samplesCollected::incrementRosette(pel::GameObject* /*collider*/) { ++rosettesCollected; }

void samplesCollected::controlsDialogue() { startRoutine(bruh()); }

// Each co_await hands control back until its wait is over, so the four lines spread over 8 + 8 + 8
// + 10 = 34 seconds without holding up the frame. Nothing here clears the last line afterwards.
pel::Routine samplesCollected::bruh()
{
    for (const TutorialLine& line : shortTutorial) {
        rosetteInstructions->text = line.text;
        co_await pel::WaitSeconds{line.wait};
    }
}

void samplesCollected::reflect(pel::Reflector<samplesCollected>& r)
{
    r.field("rosette", &samplesCollected::rosette)
        .field("BioManager", &samplesCollected::BioManager)
        .field("rosetteInstructions", &samplesCollected::rosetteInstructions)
        .field("rosettesCollected", &samplesCollected::rosettesCollected)
        .field("maxRosetteCollect", &samplesCollected::maxRosetteCollect)
        .operation("teleportLab", &samplesCollected::teleportLab)
        .operation("incrementRosette", &samplesCollected::incrementRosette)
        .operation("controlsDialogue", &samplesCollected::controlsDialogue);
}

PELAGORA_COMPONENT(samplesCollected);

void samplesCollected2::onTriggerEnter(pel::GameObject& other)
{
    // The destroyed test keeps a bottle that triggers again while on its way out from counting
    // twice. A bottle that arrives before the crane is ready is left in place, uncounted.
    if (!other.compareTag("rosetteBottle") || other.isDestroyed() || !rosetteReady()) return;
    ++rosettesCollected;
    pel::destroy(&other);
    // With a maximum of 6, the third bottle shows 3/6 and the sixth replaces the progress with the
    // prompt to go on.
    if (rosettesCollected == maxRosetteCollect)
        rosetteInstructions->text = "All samples collected, speak to the NPC to move to the lab!";
    else
        rosetteInstructions->text =
            "Samples Collected: " + std::to_string(rosettesCollected) + "/" + std::to_string(maxRosetteCollect);
}

void samplesCollected2::teleportLab()
{
    if (!rosetteReady() || rosettesCollected != maxRosetteCollect) return;
    pel::logDiagnostic("NEXT");
    BioManager->getComponent<BiopumpManager>()->beginTest();
}

void samplesCollected2::controlsDialogue() { startRoutine(bruh()); }

// Looked up afresh on each call, for bottles and for the transfer alike, so both stop again if the
// crane's flag turns false.
bool samplesCollected2::rosetteReady() const { return rosette->getComponent<ScorpionMovement>()->isFilledandRaised; }

pel::Routine samplesCollected2::bruh()
{
    // Every line gets the same three seconds, 27 for all nine. A bottle taken meanwhile overwrites
    // the label until the next line is due.
    for (std::string_view line : longTutorial) {
        rosetteInstructions->text = line;
        co_await pel::WaitSeconds{3};
    }
}

void samplesCollected2::reflect(pel::Reflector<samplesCollected2>& r)
{
    r.field("rosette", &samplesCollected2::rosette)
        .field("BioManager", &samplesCollected2::BioManager)
        .field("rosetteInstructions", &samplesCollected2::rosetteInstructions)
        .field("rosettesCollected", &samplesCollected2::rosettesCollected)
        .field("maxRosetteCollect", &samplesCollected2::maxRosetteCollect)
        .operation("teleportLab", &samplesCollected2::teleportLab)
        .operation("controlsDialogue", &samplesCollected2::controlsDialogue);
}

PELAGORA_COMPONENT(samplesCollected2);

}
