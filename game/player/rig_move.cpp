// The both-rig move.
#include "game/player/rig_move.h"

namespace game {

// Sets both transforms between disabling and enabling the desktop controller, which ends up
// enabled even if it was off before.
void moveBothRigs(pel::GameObject* vrRig, pel::CharacterController* webPlayer, const pel::Vec3& position)
{
    if (webPlayer) webPlayer->setEnabled(false);
    if (vrRig) vrRig->transform().setPosition(position);
    if (webPlayer) {
        webPlayer->transform().setPosition(position);
        webPlayer->setEnabled(true);
    }
}

}
