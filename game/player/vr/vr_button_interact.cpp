// VrButtonInteract: the trigger held means the button is pressed, every frame.
#include "game/player/vr/vr_button_interact.h"

namespace game {

float triggerValue(const pel::InputActionReference& action)
{
    return action ? action->readValue<float>() : 0.0f;
}

void VrButtonInteract::update()
{
    if (triggerValue(triggerAction) > 0) triggerEvent.invoke();
}

void VrButtonInteract::reflect(pel::Reflector<VrButtonInteract>& r)
{
    r.field("triggerAction", &VrButtonInteract::triggerAction).field("triggerEvent", &VrButtonInteract::triggerEvent);
}

PELAGORA_COMPONENT(VrButtonInteract);

}
