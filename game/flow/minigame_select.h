// MinigameSelect: a second way into the Ocean acidification task, straight to its crane stage.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class MinigameSelect : public pel::Behaviour {
public:
    // Stores "Crane" under "OAStage", then loads "OceanAcidification" in the background.
    void switchToOceanAcidification();

    static void reflect(pel::Reflector<MinigameSelect>& r);
};

}
