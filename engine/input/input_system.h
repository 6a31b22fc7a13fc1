// InputSystem: first in every frame, turns the frame's device events into action notifications.
#pragma once

#include "engine/core/system.h"

namespace pel {

class InputSystem final : public System {
public:
    int order() const override { return -100; }
    bool startup(const EngineConfig& config) override;
    bool beginFrame(Scene& scene) override;
};

}
