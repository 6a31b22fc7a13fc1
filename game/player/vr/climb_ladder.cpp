// climbLadder: up to the landing when the player steps into the ladder.
#include "game/player/vr/climb_ladder.h"

#include "engine/core/log.h"
#include "game/player/rig_move.h"

namespace game {

void climbLadder::onTriggerEnter(pel::GameObject& other)
{
    if (!other.compareTag("Player")) return;
    pel::logDiagnostic("Here");
    moveBothRigs(player.get(), webPlayer.get(), panel->transform().position());
}

void climbLadder::reflect(pel::Reflector<climbLadder>& r)
{
    r.field("player", &climbLadder::player).field("webPlayer", &climbLadder::webPlayer).field("panel", &climbLadder::panel);
}

PELAGORA_COMPONENT(climbLadder);

}
