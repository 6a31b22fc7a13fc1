// descendLadder: a trigger volume (or a button) that puts both rigs beside the foot of a ladder.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/reflection.h"

namespace game {

class descendLadder : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> player;
    pel::Ref<pel::CharacterController> webPlayer;
    pel::Ref<pel::GameObject> bottomLadder;

    void onTriggerEnter(pel::GameObject& other) override;

    // One metre above the ladder's foot and two along the world z axis.
    void descend();

    static void reflect(pel::Reflector<descendLadder>& r);
};

}
