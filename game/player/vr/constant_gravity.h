// ConstantGravity: keeps the VR rig on the ground through its character controller's own gravity.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/reflection.h"

namespace game {

class ConstantGravity : public pel::Behaviour {
public:
    pel::Ref<pel::CharacterController> characterController;

    void update() override;

    static void reflect(pel::Reflector<ConstantGravity>& r)
    {
        r.field("characterController", &ConstantGravity::characterController);
    }
};

}
