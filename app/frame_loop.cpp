// The frame loop and scene switches.
#include "app/frame_loop.h"

#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_manager.h"

namespace pel::app {

FrameLoop::FrameLoop(std::vector<std::unique_ptr<System>> systems, float dt) : systems_(std::move(systems)), dt_(dt) {}

FrameLoop::~FrameLoop() { shutdown(); }

void FrameLoop::shutdown()
{
    ready_.reset();
    if (scene_) Scene::setActive(scene_.get());
    scene_.reset();
    for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) (*it)->shutdown();
    systems_.clear();
}

std::unique_ptr<Scene> FrameLoop::build(const std::string& sceneName, std::string& error)
{
    // Whatever a broken file makes a loader throw, the game goes on with the scene it has.
    try {
        return loadSceneFile(sceneName);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

bool FrameLoop::start(const std::string& sceneName, std::string& error)
{
    auto first = build(sceneName, error);
    if (!first) return false;
    switchTo(std::move(first));
    return true;
}

namespace {

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}

void FrameLoop::switchTo(std::unique_ptr<Scene> next)
{
    if (scene_) {
        // The old scene's objects meet their onDestroy while their own scene is still the active one.
        Scene::setActive(scene_.get());
        scene_.reset();
    }
    // The old scene's memory goes back to the system: without this, each switch leaves the allocator's
    // arenas a little larger (about 1.3 MB per lobby and task cycle) although the live heap stays level.
    releaseFreedMemory();
    scene_ = std::move(next);
    Scene::setActive(scene_.get());
    SceneManager::setActiveSceneName(scene_->name());
    for (auto& s : systems_) s->sceneCreated(*scene_);
    scene_->begin();
    if (onSceneSwitched) onSceneSwitched(*scene_);
}

float FrameLoop::frameSeconds()
{
    if (dt_ > 0) return dt_;
    double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    float seconds = lastClock_ < 0 ? 1.0f / 60.0f : static_cast<float>(now - lastClock_);
    lastClock_ = now;
    return seconds;
}

namespace {

// Adds the time since the last call to one of a FrameTimings' sums; does nothing without timings.
class PhaseClock {
public:
    explicit PhaseClock(FrameTimings* timings) : timings_(timings), last_(timings ? Clock::now() : Clock::time_point()) {}
    void add(double FrameTimings::*phase)
    {
        if (!timings_) return;
        auto now = Clock::now();
        timings_->*phase += std::chrono::duration<double>(now - last_).count();
        last_ = now;
    }

private:
    using Clock = std::chrono::steady_clock;
    FrameTimings* timings_;
    Clock::time_point last_;
};

}

bool FrameLoop::frame()
{
    if (beforeFrame && !beforeFrame()) return false;
    Scene& scene = *scene_;
    PhaseClock clock(timings);
    Time::beginFrame(frameSeconds());
    bool keepGoing = true;
    for (auto& s : systems_) keepGoing = s->beginFrame(scene) && keepGoing;
    clock.add(&FrameTimings::other);

    scene.runStarts();
    while (Time::takeFixedStep()) {
        scene.fixedUpdate();
        clock.add(&FrameTimings::logic);
        for (auto& s : systems_) s->fixedStep(scene);
        clock.add(&FrameTimings::physics);
    }
    Time::endFixedSteps();
    scene.runStarts();
    scene.update();
    scene.tickRoutines();
    scene.lateUpdate();
    clock.add(&FrameTimings::logic);
    for (auto& s : systems_) s->render(scene);
    clock.add(&FrameTimings::render);
    scene.endFrame();
    clock.add(&FrameTimings::logic);
    for (auto& s : systems_) s->endFrame(scene);
    clock.add(&FrameTimings::other);
    if (timings) ++timings->frames;

    handleSceneRequests();
    return keepGoing && !SceneManager::quitRequested();
}

void FrameLoop::handleSceneRequests()
{
    auto request = SceneManager::takeRequest();
    if (!request) {
        if (ready_) switchTo(std::move(ready_));
        return;
    }
    std::string error;
    auto next = build(request->sceneName, error);
    if (!next) {
        // A broken scene file must not end the game: the current scene goes on.
        logLine("cannot load scene '", request->sceneName, "': ", error);
        return;
    }
    if (request->background) {
        ready_ = std::move(next);
    } else {
        ready_.reset();
        switchTo(std::move(next));
    }
}

}
