// The frame loop: input, fixed steps, updates, routines, late updates, render, end-of-frame
// destruction and the scene switch, in that order, on one thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/system.h"

namespace pel::app {

// Where a frame's CPU time went, summed over the frames run while a FrameLoop's `timings` is set.
struct FrameTimings {
    double logic = 0;    // the behaviours: starts, fixed updates, updates, routines, late updates, destruction
    double physics = 0;  // the systems' fixed steps
    double render = 0;   // the systems' render (issuing the GPU work; it is not waited for)
    double other = 0;    // the systems' frame begin and end: devices, readbacks, audio
    long long frames = 0;
};

class FrameLoop {
public:
    // dt > 0: every frame advances time by dt; otherwise by the measured wall-clock time.
    FrameLoop(std::vector<std::unique_ptr<System>> systems, float dt);
    ~FrameLoop();

    // Builds and starts the first scene; false (with the one-line reason in error) when it cannot load.
    bool start(const std::string& sceneName, std::string& error);
    // One frame; false once the program should stop (quit requested or the window closed).
    bool frame();

    // Ends the scene, then shuts the systems down in reverse order.
    void shutdown();

    Scene* scene() const { return scene_.get(); }
    // Called at the very beginning of each frame, before the devices (the automation script).
    std::function<bool()> beforeFrame;
    // Called right after a scene switch, with the new scene running.
    std::function<void(Scene&)> onSceneSwitched;
    // Set by benchmarks: each frame adds its phase times here.
    FrameTimings* timings = nullptr;

private:
    std::unique_ptr<Scene> build(const std::string& sceneName, std::string& error);
    void switchTo(std::unique_ptr<Scene> next);
    void handleSceneRequests();
    float frameSeconds();

    std::vector<std::unique_ptr<System>> systems_;
    float dt_;
    std::unique_ptr<Scene> scene_;
    // A background load: built, switched in at the end of the next frame.
    std::unique_ptr<Scene> ready_;
    double lastClock_ = -1;
};

}
