// SecureCrateManager: turns the crate scene's sun for the stored region at scene start.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "game/flow/environment.h"

namespace game {

class SecureCrateManager : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> dirLight;
    int currentRegion = 0;
    RegionList regionData;

    void start() override;

    static void reflect(pel::Reflector<SecureCrateManager>& r);
};

}
