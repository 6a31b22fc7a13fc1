// TapObject: snap to moveLoc while the trigger is held.
#include "game/player/vr/tap_object.h"

#include "game/player/vr/vr_button_interact.h"

namespace game {

// Reads the trigger in each frame and, above zero, overwrites the object's world pose. Releasing
// the trigger does not restore the earlier pose.
void TapObject::update()
{
    if (triggerValue(triggerAction) <= 0) return;
    transform().setPosition(moveLoc);
    // The w component comes first, so this is the identity rotation.
    transform().setRotation(pel::Quat(1, 0, 0, 0));
}

void TapObject::reflect(pel::Reflector<TapObject>& r)
{
    r.field("triggerAction", &TapObject::triggerAction).field("moveLoc", &TapObject::moveLoc);
}

PELAGORA_COMPONENT(TapObject);

}
