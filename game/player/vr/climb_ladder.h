// climbLadder: a ladder's trigger volume that puts both rigs on the landing at its top.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/reflection.h"

namespace game {

class climbLadder : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> player;
    pel::Ref<pel::CharacterController> webPlayer;
    pel::Ref<pel::GameObject> panel;

    void onTriggerEnter(pel::GameObject& other) override;

    static void reflect(pel::Reflector<climbLadder>& r);
};

}
