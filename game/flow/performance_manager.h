// PerformanceManager: a slowly smoothed frames-per-second read-out.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "engine/ui/text.h"

namespace game {

class PerformanceManager : public pel::Behaviour {
public:
    pel::Ref<pel::ui::TextLabel> fpsText;
    float _fps = 60;

    void update() override;

    // One smoothing step for a frame of frameSeconds: _fps moves 0.05 % of the way to this
    // frame's whole frames per second. Returns the read-out's text.
    const std::string& step(float frameSeconds);

    static void reflect(pel::Reflector<PerformanceManager>& r);

private:
    std::string text_;
};

}
