// bottleGetterController: the hand-over, its lines and routines, and the lab button.
#include "game/biopump/bottle_getter_controller.h"

#include "game/biopump/biopump_manager.h"
#include "game/deck/old_working_scorpmov.h"
#include "game/flow/enough_bottles_line.h"

namespace game {

// Counts the rosette's bottles as they enter the trigger and decides what follows from the count.
// Below the maximum the instruction line says how many are left, at the maximum the lab button
// opens, and above it a separate routine takes over. Timed effects run as routines beside the
// count, so onTriggerEnter itself does not wait. The button leads to teleportLab, which checks the
// crane and the count again before it calls the manager's beginTest.
void bottleGetterController::start()
{
    // The technician's prefab carries the hand-over in every scene; one that takes no crane bottles
    // has no lab button.
    if (goToLabBut) goToLabBut->setInteractable(false);
    animator = getComponent<pel::Animator>();
    npc_dialogue_controller = getComponent<NPC_Controller_ScorpionWorker>();
    if (bottle_reference) bottle_reference->setActive(false);
}

void bottleGetterController::onTriggerEnter(pel::GameObject& other)
{
    // The isDestroyed test keeps a bottle already passed to pel::destroy from being counted twice.
    // The rosette reference is tested before rosetteReady(), which dereferences it.
    if (!other.compareTag("rosetteBottle") || other.isDestroyed() || !rosette || !rosetteReady()) return;
    startRoutine(thebitflipper9000());
    if (bottle_reference) startRoutine(showBottleBriefly());
    ++rosettesCollected;
    pel::destroy(&other);
    // The count already includes this bottle: with a maximum of 3, the first says "only 2 more",
    // the third opens the lab and a fourth starts thebit().
    if (rosettesCollected == maxRosetteCollect) {
        rosetteInstructions->text = "All set! I'll transfer water to your sample bottles and leave them in the lab!";
        goToLabBut->setInteractable(true);
        if (npc_dialogue_controller) npc_dialogue_controller->isPlayerInteractable = true;
        startRoutine(enableMasterSwitchDelay(7.5f));
    } else if (rosettesCollected > maxRosetteCollect) {
        startRoutine(thebit());
    } else {
        rosetteInstructions->text = "Thank you, only " + std::to_string(maxRosetteCollect - rosettesCollected) + " more!";
    }
    // At exactly the maximum this switches talking off; enableMasterSwitchDelay turns it on 7.5
    // seconds later. Above the maximum it is on at once.
    if (npc_dialogue_controller) npc_dialogue_controller->masterTalkSwitch = rosettesCollected > maxRosetteCollect;
}

void bottleGetterController::teleportLab()
{
    // The equality holds at the exact maximum; a surplus bottle is dealt with by thebit() when it
    // is handed over.
    if (rosetteReady() && rosettesCollected == maxRosetteCollect) BioManager->getComponent<BiopumpManager>()->beginTest();
}

bool bottleGetterController::rosetteReady() const
{
    return rosette->getComponent<old_working_scorpmov>()->isFilledandRaised;
}

pel::Routine bottleGetterController::thebitflipper9000()
{
    // The flag is raised for half a second and dropped again, so that the next hand-over can raise
    // it anew.
    animator->setBool("turn", true);
    co_await pel::WaitSeconds{0.5f};
    animator->setBool("turn", false);
}

pel::Routine bottleGetterController::showBottleBriefly()
{
    bottle_reference->setActive(true);
    co_await pel::WaitSeconds{bottleHoldTime};
    bottle_reference->setActive(false);
}

pel::Routine bottleGetterController::enableMasterSwitchDelay(float seconds)
{
    co_await pel::WaitSeconds{seconds};
    // The reference is tested after the wait, at the moment it is used.
    if (npc_dialogue_controller) npc_dialogue_controller->masterTalkSwitch = true;
}

pel::Routine bottleGetterController::thebit() { return sayEnoughBottlesThenGoToLab(rosetteInstructions); }

void bottleGetterController::reflect(pel::Reflector<bottleGetterController>& r)
{
    r.field("rosette", &bottleGetterController::rosette)
        .field("BioManager", &bottleGetterController::BioManager)
        .field("rosetteInstructions", &bottleGetterController::rosetteInstructions)
        .field("rosettesCollected", &bottleGetterController::rosettesCollected)
        .field("maxRosetteCollect", &bottleGetterController::maxRosetteCollect)
        .field("bottle_reference", &bottleGetterController::bottle_reference)
        .field("npc_dialogue_controller", &bottleGetterController::npc_dialogue_controller)
        .field("bottleHoldTime", &bottleGetterController::bottleHoldTime)
        .field("goToLabBut", &bottleGetterController::goToLabBut)
        .field("animator", &bottleGetterController::animator)
        .operation("teleportLab", &bottleGetterController::teleportLab);
}

PELAGORA_COMPONENT(bottleGetterController);

}
