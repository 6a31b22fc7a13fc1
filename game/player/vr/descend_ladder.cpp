// descendLadder: down beside the ladder's foot.
#include "game/player/vr/descend_ladder.h"

#include "game/player/rig_move.h"

namespace game {

// Turns the entry of an object tagged Player into a call of descend, which passes both rigs and a
// point near bottomLadder to moveBothRigs. The reflected operation reaches the same move without a
// collision.
void descendLadder::onTriggerEnter(pel::GameObject& other)
{
    if (other.compareTag("Player")) descend();
}

void descendLadder::descend()
{
    // The offset is in world axes and ignores the ladder's rotation: a foot at (4, 0, 5) gives (4,
    // 1, 7).
    moveBothRigs(player.get(), webPlayer.get(), bottomLadder->transform().position() + pel::Vec3(0, 1, 2));
}

void descendLadder::reflect(pel::Reflector<descendLadder>& r)
{
    r.field("player", &descendLadder::player)
        .field("webPlayer", &descendLadder::webPlayer)
        .field("bottomLadder", &descendLadder::bottomLadder)
        .operation("descend", &descendLadder::descend);
}

PELAGORA_COMPONENT(descendLadder);

}
