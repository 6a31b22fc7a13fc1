// respawnPlayer: back to the spawn point.
#include "game/player/vr/respawn_player.h"

#include "game/player/rig_move.h"

namespace game {

// Hands both rigs and the fixed point spawn to moveBothRigs when an object tagged Player enters,
// and ignores other objects. No offset is added to spawn.
void respawnPlayer::onTriggerEnter(pel::GameObject& other)
{
    if (other.compareTag("Player")) moveBothRigs(player.get(), webPlayer.get(), spawn);
}

void respawnPlayer::reflect(pel::Reflector<respawnPlayer>& r)
{
    r.field("player", &respawnPlayer::player).field("webPlayer", &respawnPlayer::webPlayer).field("spawn", &respawnPlayer::spawn);
}

PELAGORA_COMPONENT(respawnPlayer);

}
