// Render benchmark: the fixture scene (assets/scenes/fixtures/render_fixture.json) drawn headless
// (EGL surfaceless) at 1280 x 720 for a number of frames. Prints frames per second, the renderer's
// counts per frame and the heap allocations per steady-state frame (counted by operator new).
//   render_bench [--frames N] [--width W] [--height H] [--screenshot out.png]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <epoxy/gl.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/render_stats.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_file.h"

namespace {

long long allocations = 0;

void runFrame(pel::RenderSystem& system, pel::Scene& scene)
{
    pel::Time::beginFrame(1.0f / 60.0f);
    system.beginFrame(scene);
    scene.runStarts();
    scene.update();
    scene.tickRoutines();
    scene.lateUpdate();
    system.render(scene);
    scene.endFrame();
}

}

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv)
{
    int frames = 300, width = 1280, height = 720;
    std::string screenshot;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--width")) width = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--height")) height = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--screenshot")) screenshot = argv[i + 1];
    }
    auto scene = pel::loadSceneFile("fixtures/render_fixture");
    pel::Scene::setActive(scene.get());
    scene->begin();
    pel::EngineConfig config;
    config.headless = true;
    config.width = width;
    config.height = height;
    config.screenshotPath = screenshot;
    pel::RenderSystem system;
    if (!system.startup(config)) return 1;

    // Warm-up: shaders compile, meshes upload, the particles reach their steady number.
    for (int i = 0; i < 120; ++i) runFrame(system, *scene);
    glFinish();

    long long before = allocations;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) runFrame(system, *scene);
    long long steadyAllocations = allocations - before;
    // Measured to the end of the GPU's work, so queued frames count.
    glFinish();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const pel::RenderStats& stats = pel::renderStats();
    std::printf("render_bench: fixture scene, %d x %d, %d frames, %s\n", width, height, frames, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("  frames per second      %.1f (%.2f ms per frame)\n", frames / seconds, 1000.0 * seconds / frames);
    std::printf("  draw calls per frame   %d (%d of them shadow casters)\n", stats.drawCalls, stats.shadowDrawCalls);
    std::printf("  triangles per frame    %lld\n", stats.triangles);
    std::printf("  state changes          %d\n", stats.stateChanges);
    std::printf("  allocations per frame  %.2f\n", static_cast<double>(steadyAllocations) / frames);
    system.shutdown();
    return 0;
}
