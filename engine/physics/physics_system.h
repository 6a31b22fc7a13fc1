// PhysicsSystem: gives every scene its physics world and runs it once per fixed step.
#pragma once

#include "engine/core/system.h"

namespace pel {

class PhysicsSystem final : public System {
public:
    // After input, before everything else.
    int order() const override { return -50; }
    void sceneCreated(Scene& scene) override;
    void fixedStep(Scene& scene) override;
};

}
