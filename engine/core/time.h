// Game time: frame time (scaled and unscaled), time since start, time scale, the fixed physics
// step of 0.02 s with its clock, and the frame count. The frame loop advances it; everyone reads it.
#pragma once

#include <cstdint>

namespace pel {

class Time {
public:
    // Scaled seconds of this frame; inside a physics step, the fixed step.
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    // Scaled seconds since the program started; inside a physics step, the physics clock.
    static double time() { return inFixedStep_ ? fixedTime_ : time_; }
    static double unscaledTime() { return unscaledTime_; }
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static double fixedTime() { return fixedTime_; }
    static std::int64_t frameCount() { return frameCount_; }
    static bool inFixedStep() { return inFixedStep_; }

    // Driven by the frame loop only.
    static void beginFrame(float unscaledSeconds);
    // True while another fixed step is due this frame; advances the physics clock.
    static bool takeFixedStep();
    static void endFixedSteps() { inFixedStep_ = false; }
    static void reset();

private:
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline float timeScale_ = 1;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline double fixedTime_ = 0;
    static inline std::int64_t frameCount_ = 0;
    static inline bool inFixedStep_ = false;
};

}
