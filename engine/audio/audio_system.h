// AudioSystem: opens the default OpenAL device at startup (or, headless or without one, runs
// silently and says so in one log line) and keeps the device in step with the scene each frame:
// the listener's pose, the sources' positions and volumes, finished sounds.
#pragma once

#include "engine/core/system.h"

namespace pel {

class AudioSystem final : public System {
public:
    // Last in the render phase, once everything has moved.
    int order() const override { return 100; }
    bool startup(const EngineConfig& config) override;
    void shutdown() override;
    void render(Scene& scene) override;
};

}
