// TapObject: while a controller trigger is held, the object is put at a fixed place, unrotated.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/input/action_reference.h"
#include "engine/scene/reflection.h"

namespace game {

class TapObject : public pel::Behaviour {
public:
    pel::InputActionReference triggerAction;
    pel::Vec3 moveLoc{0, 0, 0};

    void update() override;

    static void reflect(pel::Reflector<TapObject>& r);
};

}
