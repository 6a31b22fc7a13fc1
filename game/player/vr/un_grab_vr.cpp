// unGrabVR: the object's body goes back under physics.
#include "game/player/vr/un_grab_vr.h"

#include "engine/core/ref.h"
#include "engine/physics/rigidbody.h"

namespace game {

void unGrabVR::unGrab()
{
    pel::Ref<pel::Rigidbody> body = getComponent<pel::Rigidbody>();
    body->isKinematic = false;
}

PELAGORA_COMPONENT(unGrabVR);

}
