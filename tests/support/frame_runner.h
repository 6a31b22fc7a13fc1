// Test support: runs the frame loop's phases on a scene with a fixed frame time, with the systems a
// test hands in (input, physics...) at the points where the frame loop calls them.
#pragma once

#include <initializer_list>

#include "engine/core/scene.h"
#include "engine/core/system.h"
#include "engine/core/time.h"

namespace pel::test {

inline void runFrame(Scene& scene, float dt = 0.02f, std::initializer_list<System*> systems = {})
{
    Time::beginFrame(dt);
    for (System* s : systems) s->beginFrame(scene);
    scene.runStarts();
    while (Time::takeFixedStep()) {
        scene.fixedUpdate();
        for (System* s : systems) s->fixedStep(scene);
    }
    Time::endFixedSteps();
    scene.runStarts();
    scene.update();
    scene.tickRoutines();
    scene.lateUpdate();
    scene.endFrame();
}

inline void runFrames(Scene& scene, int frames, float dt = 0.02f)
{
    for (int i = 0; i < frames; ++i) runFrame(scene, dt);
}

// A scene that is the active one and whose clock starts at zero.
class TestScene {
public:
    TestScene() : scene_("test")
    {
        Time::reset();
        Scene::setActive(&scene_);
    }
    ~TestScene() { Scene::setActive(nullptr); }
    Scene& operator*() { return scene_; }
    Scene* operator->() { return &scene_; }

private:
    Scene scene_;
};

}
