// NPC_Controller_ScorpionWorker: the talk switch, the missing-player line and registration.
#include "game/crew/npc_controller_scorpion_worker.h"

#include "engine/core/log.h"

namespace game {

// The switch goes on first, so the opening babble line shows.
void NPC_Controller_ScorpionWorker::start()
{
    masterTalkSwitch = true;
    CrewMember::start();
}

void NPC_Controller_ScorpionWorker::update()
{
    if (!the_player) pel::Log::writeDiagnostic("GRAAAAAAAH");
    CrewMember::update();
}

void NPC_Controller_ScorpionWorker::updateDialogue(const std::string& newText)
{
    if (masterTalkSwitch) CrewMember::updateDialogue(newText);
}

void NPC_Controller_ScorpionWorker::reflect(pel::Reflector<NPC_Controller_ScorpionWorker>& r)
{
    r.field("playerReference", &NPC_Controller_ScorpionWorker::playerReference);
    reflectUpToAnimation(r, false);
    reflectFromPlayer(r, false);
    r.field("masterTalkSwitch", &NPC_Controller_ScorpionWorker::masterTalkSwitch)
        .field("the_player", &NPC_Controller_ScorpionWorker::the_player);
    reflectOperations(r);
}

PELAGORA_COMPONENT(NPC_Controller_ScorpionWorker);

}
