// VrButtonInteract: a world button pressed with a controller trigger; its event is also what the
// desktop interaction calls on a "Button" object without a control-panel button.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/input/action_reference.h"
#include "engine/scene/event.h"
#include "engine/scene/reflection.h"

namespace game {

class VrButtonInteract : public pel::Behaviour {
public:
    // A trigger's float value; unset (no VR bindings in desktop mode) reads as released.
    pel::InputActionReference triggerAction;
    pel::Event triggerEvent;

    // Invokes triggerEvent once per frame while the trigger is held.
    void update() override;

    static void reflect(pel::Reflector<VrButtonInteract>& r);
};

// The value of a trigger action, 0 when no action is set.
float triggerValue(const pel::InputActionReference& action);

}
