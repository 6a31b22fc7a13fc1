// Advancing game time: the frame clock and the fixed-step accumulator.
#include "engine/core/time.h"

namespace pel {

// A long stall (a breakpoint, a slow load) must not make physics run hundreds of steps at once.
static constexpr float maximumFrameSeconds = 1.0f / 3.0f;

void Time::beginFrame(float unscaledSeconds)
{
    if (unscaledSeconds < 0) unscaledSeconds = 0;
    if (unscaledSeconds > maximumFrameSeconds) unscaledSeconds = maximumFrameSeconds;
    ++frameCount_;
    unscaledDeltaTime_ = unscaledSeconds;
    unscaledTime_ += unscaledSeconds;
    deltaTime_ = unscaledSeconds * timeScale_;
    time_ += deltaTime_;
}

bool Time::takeFixedStep()
{
    // Half a microsecond of slack keeps float drift from dropping a step that is due exactly now.
    if (fixedTime_ + fixedDeltaTime_ > time_ + 5e-7) {
        inFixedStep_ = false;
        return false;
    }
    fixedTime_ += fixedDeltaTime_;
    inFixedStep_ = true;
    return true;
}

void Time::reset()
{
    deltaTime_ = unscaledDeltaTime_ = 0;
    time_ = unscaledTime_ = fixedTime_ = 0;
    timeScale_ = 1;
    frameCount_ = 0;
    inFixedStep_ = false;
}

}
