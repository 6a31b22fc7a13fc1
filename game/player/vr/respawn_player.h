// respawnPlayer: a trigger volume (below the playable area) that puts both rigs back at a spawn point.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/reflection.h"

namespace game {

class respawnPlayer : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> player;
    pel::Ref<pel::CharacterController> webPlayer;
    pel::Vec3 spawn{0, 0, 0};

    void onTriggerEnter(pel::GameObject& other) override;

    static void reflect(pel::Reflector<respawnPlayer>& r);
};

}
