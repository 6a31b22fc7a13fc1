// NPC_Controller_ChiefScientist: the delayed lab transfer, clips and registration.
#include "game/crew/npc_controller_chief_scientist.h"

#include "engine/core/log.h"
#include "game/crew/lab_transfer.h"

namespace game {

// A talk with a samples record present changes the congrats text and starts a routine that
// requests the transfer later; the conversation step follows at once, without waiting for that
// routine.
void NPC_Controller_ChiefScientist::genericInteract()
{
    if (pel::Component* record = findSamplesRecord(gameObject())) {
        congrats->text = "Another beautiful day!";
        startRoutine(transferLater(record, 2));
    }
    // The transfer is already under way by this test, so it does not depend on other_player; only
    // the conversation does.
    if (!other_player) return;
    pel::Log::writeDiagnostic("GENERIC INTERACT");
    conversationStep();
}

pel::Routine NPC_Controller_ChiefScientist::transferLater(pel::Ref<pel::Component> record, double seconds)
{
    co_await pel::WaitSeconds{seconds};
    // The reference is resolved again after the wait, so a record that is gone by then is skipped.
    if (pel::Component* alive = record.get()) callTeleportLab(*alive);
}

void NPC_Controller_ChiefScientist::onStartTalking() { AnimComponent->play("talk"); }

void NPC_Controller_ChiefScientist::onBackToGreeting() { AnimComponent->play("standing_idle_fixed"); }

void NPC_Controller_ChiefScientist::reflect(pel::Reflector<NPC_Controller_ChiefScientist>& r)
{
    r.field("congrats", &NPC_Controller_ChiefScientist::congrats);
    reflectUpToAnimation(r, true);
    reflectFromPlayer(r, true);
    r.field("the_player", &NPC_Controller_ChiefScientist::the_player);
    reflectOperations(r);
}

PELAGORA_COMPONENT(NPC_Controller_ChiefScientist);

}
