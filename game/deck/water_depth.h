// WaterDepth: how far an object (a rosette) is below the moving sea surface of the ocean, read from
// the waves generator's water heights rather than a fixed plane. Scripts and scenes read `depth`
// and `submerged`.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "game/ocean/waves_generator.h"

namespace game {

class WaterDepth : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> target;
    pel::Ref<WavesGenerator> waves;
    // Metres from the surface above the target down to it (negative above the water), to 0.01.
    float depth = 0;
    bool submerged = false;

    void lateUpdate() override;

    static void reflect(pel::Reflector<WaterDepth>& r);
};

}
