// Frame benchmark: 1,000 objects with one behaviour each for 10,000 frames. Prints the engine's cost
// per behaviour update and the heap allocations per steady-state frame (counted by operator new).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace {

// Counts from process start, setup included, so only the difference between two readings means
// anything. It is a plain integer, which suits counting from one thread.
long long allocations = 0;

class Drifter : public pel::Behaviour {
public:
    float phase = 0;
    void update() override { phase += pel::Time::deltaTime(); }
};

class Waiter : public pel::Behaviour {
public:
    void start() override { startRoutine(loop()); }
    pel::Routine loop()
    {
        // The loop never returns, so one coroutine serves the whole run; at 0.02 s a frame, a 0.5
        // s wait spans about 25 frames.
        for (;;) co_await pel::WaitSeconds{0.5};
    }
};

void runFrame(pel::Scene& scene)
{
    // A constant step instead of measured time keeps the simulated work the same on a fast or slow
    // machine.
    pel::Time::beginFrame(0.02f);
    scene.runStarts();
    while (pel::Time::takeFixedStep()) scene.fixedUpdate();
    pel::Time::endFixedSteps();
    scene.update();
    scene.tickRoutines();
    scene.lateUpdate();
    scene.endFrame();
}

}

// The default array new forwards here, so arrays are counted too; direct malloc calls are not.
void* operator new(std::size_t size)
{
    ++allocations;
    // malloc(0) may return null, so a zero size asks for one byte and null can only mean failure.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main()
{
    constexpr int objects = 1000;
    constexpr int frames = 10000;
    pel::Scene scene("bench");
    pel::Scene::setActive(&scene);
    for (int i = 0; i < objects; ++i) {
        auto& o = scene.createObject("Drifter " + std::to_string(i));
        if (i % 10 == 0) o.addComponent<Waiter>();
        else o.addComponent<Drifter>();
    }
    scene.begin();
    for (int i = 0; i < 10; ++i) runFrame(scene);  // warm-up: starts, first routine waits

    long long before = allocations;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) runFrame(scene);
    auto t1 = std::chrono::steady_clock::now();
    long long allocated = allocations - before;

    double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
    std::printf("objects %d (100 of them with a routine waking every 0.5 s), frames %d\n", objects, frames);
    // A total of 1e9 ns over 10,000 frames gives 100 us a frame, and 100 ns for each of 1,000
    // objects.
    std::printf("frame: %.1f us, per behaviour update (incl. phases, routines): %.1f ns\n", ns / frames / 1000.0,
                ns / frames / objects);
    std::printf("heap allocations per steady-state frame: %.3f\n", static_cast<double>(allocated) / frames);
    pel::Scene::setActive(nullptr);
    // Even one allocation in the measured frames makes the exit status 1.
    return allocated == 0 ? 0 : 1;
}
