// Frame benchmark on a real scene: the game's systems (physics, headless rendering, audio, input),
// a fresh progress store, the scene from the scene list. After a warm-up it runs frames at a fixed
// 0.02 s step and prints the CPU time a frame spends in the behaviours, in physics, in issuing the
// rendering and in the other systems, the heap allocations per steady-state frame (counted by a
// replaced operator new), the renderer's draw calls and triangles, and the median and worst single
// frame. Each measured frame ends with glFinish, so a frame's time includes the GPU work it queued
// (on llvmpipe that is the drawing itself).
//   scene_bench [--scene NAME] [--frames N] [--warmup N] [--width W] [--height H] [--click PATH]... [--call "PATH TYPE.OP"]...
//               [--deactivate PATH]... [--sea-state 0..3] [--quality low|medium|high] [--list-draws FILE]
// --sea-state stores the sea state before the scene loads (default 2, so the ship rolls); --quality
// stores that graphics preset (default: what a first start chooses for this renderer).
// --call runs an object's public operation (no argument) after the warm-up and the clicks, then 50
// frames (the Biopump's lab transfer: --call "/Biopump Task BiopumpManager.beginTest").
// --click presses a UI button after the warm-up (the crate task's Start brings its crates out, once
// its ten-second instruction phase is over) and runs 50 more frames before measuring. --deactivate switches an object off before measuring: on
// llvmpipe the ocean's compute dispatches run on the CPU inside its generator's update, so
// deactivating /Ocean shows the behaviours' own cost. --list-draws writes the last measured frame's
// draws to FILE ("-": the terminal), alike ones counted on one line: where the draw calls go.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include "app/frame_loop.h"
#include "engine/core/time.h"
#include "engine/gpu/gl.h"
#include "engine/render/graphics_quality.h"
#include "engine/render/render_stats.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/progress_store.h"
#include "engine/scene/reflection.h"
#include "engine/ui/button.h"

namespace {

long long allocations = 0;

struct Options {
    std::string scene = "secureCrate";
    int frames = 600;
    int warmup = 150;
    int width = 1280;
    int height = 720;
    std::vector<std::string> clicks;
    std::vector<std::string> calls;
    std::vector<std::string> deactivate;
    int seaState = 2;
    std::string quality;
    std::string drawList;
};

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--scene") o.scene = value;
        else if (flag == "--frames") o.frames = std::max(1, std::atoi(value.c_str()));
        else if (flag == "--warmup") o.warmup = std::max(0, std::atoi(value.c_str()));
        else if (flag == "--width") o.width = std::max(16, std::atoi(value.c_str()));
        else if (flag == "--height") o.height = std::max(16, std::atoi(value.c_str()));
        else if (flag == "--click") o.clicks.push_back(value);
        else if (flag == "--call") o.calls.push_back(value);
        else if (flag == "--deactivate") o.deactivate.push_back(value);
        else if (flag == "--list-draws") o.drawList = value;
        else if (flag == "--sea-state") o.seaState = std::clamp(std::atoi(value.c_str()), 0, 3);
        else if (flag == "--quality") {
            pel::DetailLevel level;
            if (!pel::parseDetailLevel(value, level)) return false;
            o.quality = value;
        }
        else return false;
    }
    return argc % 2 == 1;
}

// Runs TYPE.OP on the object's component of that registered type; false when there is none.
bool callOperation(pel::GameObject& object, const std::string& type, const std::string& op)
{
    for (const auto& component : object.components()) {
        const pel::TypeInfo* info = pel::TypeRegistry::of(*component);
        const pel::OperationInfo* operation = info && info->name == type ? info->operation(op) : nullptr;
        if (!operation) continue;
        pel::invokeOperation(*component, *operation, {});
        return true;
    }
    return false;
}

// The frame's draws with alike ones (same pass, object or group, material) on one line, most first.
void writeDrawList(const std::vector<pel::DrawRecord>& draws, const std::string& path)
{
    std::map<std::tuple<std::string, std::string, std::string>, std::pair<int, long long>> counted;
    for (const pel::DrawRecord& d : draws) {
        auto& [calls, triangles] = counted[{d.pass, d.what, d.material}];
        ++calls;
        triangles += d.triangles;
    }
    std::vector<std::pair<std::tuple<std::string, std::string, std::string>, std::pair<int, long long>>> lines(counted.begin(), counted.end());
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
    FILE* out = path == "-" ? stdout : std::fopen(path.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "scene_bench: cannot write %s\n", path.c_str());
        return;
    }
    std::fprintf(out, "%zu draws listed (overlays not included)\n", draws.size());
    for (const auto& [key, figures] : lines)
        std::fprintf(out, "%4d  %-11s %8lld tris  %s  [%s]\n", figures.first, std::get<0>(key).c_str(), figures.second, std::get<1>(key).c_str(),
                     std::get<2>(key).c_str());
    if (out != stdout) std::fclose(out);
}

double ms(double seconds, long long frames) { return frames ? 1e3 * seconds / static_cast<double>(frames) : 0; }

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
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: scene_bench [--scene NAME] [--frames N] [--warmup N] [--width W] [--height H] [--click PATH]... [--call \"PATH TYPE.OP\"]... [--deactivate PATH]... [--sea-state 0..3] [--quality low|medium|high] [--list-draws FILE]\n");
        return 2;
    }
    auto dataDir = std::filesystem::temp_directory_path() / ("pelagora-scene-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dataDir);
    pel::ProgressStore::setCurrent(pel::ProgressStore::open(pel::ProgressStore::pathIn(dataDir.string())));
    pel::ProgressStore::current().setInt("SeaSick", options.seaState);
    pel::DetailLevel level;
    if (pel::parseDetailLevel(options.quality, level))
        pel::storeGraphicsQuality(pel::ProgressStore::current(), pel::GraphicsQuality::preset(level));
    std::string error;
    if (!pel::SceneManager::readSceneList(error)) {
        std::fprintf(stderr, "scene_bench: %s\n", error.c_str());
        return 1;
    }

    pel::EngineConfig config;
    config.headless = true;
    config.width = options.width;
    config.height = options.height;
    config.dataDir = dataDir.string();
    auto systems = pel::Systems::startAll(config);
    if (systems.empty()) return 1;
    int exitCode = 0;
    {
        pel::app::FrameLoop loop(std::move(systems), 0.02f);
        if (!loop.start(options.scene, error)) {
            std::fprintf(stderr, "scene_bench: %s\n", error.c_str());
            return 1;
        }
        for (int i = 0; i < options.warmup; ++i) loop.frame();
        for (const auto& path : options.clicks) {
            pel::GameObject* object = loop.scene()->findPath(path);
            auto* button = object ? object->getComponent<pel::ui::Button>() : nullptr;
            if (!button) {
                std::fprintf(stderr, "scene_bench: no button at %s\n", path.c_str());
                exitCode = 1;
                break;
            }
            button->click();
            for (int i = 0; i < 50; ++i) loop.frame();
        }

        for (const auto& call : options.calls) {
            std::size_t cut = call.rfind(' ');
            std::size_t dot = call.rfind('.');
            pel::GameObject* object = cut == std::string::npos ? nullptr : loop.scene()->findPath(call.substr(0, cut));
            if (!object || dot == std::string::npos || dot < cut || !callOperation(*object, call.substr(cut + 1, dot - cut - 1), call.substr(dot + 1))) {
                std::fprintf(stderr, "scene_bench: cannot call %s\n", call.c_str());
                exitCode = 1;
                break;
            }
            for (int i = 0; i < 50; ++i) loop.frame();
        }

        for (const auto& path : options.deactivate) {
            if (pel::GameObject* object = loop.scene()->findPath(path)) {
                object->setActive(false);
            } else {
                std::fprintf(stderr, "scene_bench: no object at %s\n", path.c_str());
                exitCode = 1;
            }
        }
        for (int i = 0; i < 10; ++i) loop.frame();

        pel::app::FrameTimings timings;
        loop.timings = &timings;
        std::vector<double> frameMs(static_cast<std::size_t>(options.frames));
        std::vector<pel::DrawRecord> draws;
        pel::Renderer* renderer = pel::RenderSystem::current() ? pel::RenderSystem::current()->renderer() : nullptr;
        int mostCalls = 0, mostShadowCalls = 0, mostOverlayCalls = 0;
        long long mostTriangles = 0;
        glFinish();
        long long allocationsBefore = allocations;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < options.frames; ++i) {
            // Listing allocates: only the last frame is listed.
            if (renderer && !options.drawList.empty() && i == options.frames - 1) renderer->setDrawLog(&draws);
            auto before = std::chrono::steady_clock::now();
            loop.frame();
            glFinish();
            frameMs[static_cast<std::size_t>(i)] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
            const pel::RenderStats& frameStats = pel::renderStats();
            mostCalls = std::max(mostCalls, frameStats.drawCalls);
            mostShadowCalls = std::max(mostShadowCalls, frameStats.shadowDrawCalls);
            mostOverlayCalls = std::max(mostOverlayCalls, frameStats.overlayDrawCalls);
            mostTriangles = std::max(mostTriangles, frameStats.triangles);
        }
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        long long allocated = allocations - allocationsBefore;
        if (renderer) renderer->setDrawLog(nullptr);
        loop.timings = nullptr;
        const pel::RenderStats& stats = pel::renderStats();
        auto worst = std::max_element(frameMs.begin(), frameMs.end());
        std::vector<double> sorted = frameMs;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
        double median = sorted[sorted.size() / 2];

        const pel::GraphicsQuality& q = pel::graphicsQuality();
        std::printf("scene_bench: scene %s, %d x %d headless, %lld frames of 0.02 s after %d warm-up frames, sea state %d\n",
                    options.scene.c_str(), options.width, options.height, timings.frames, options.warmup, options.seaState);
        std::printf("  graphics: render scale %.2f, ocean detail %s, shadows %s, anti-aliasing %s\n", q.renderScale,
                    pel::detailLevelName(q.oceanDetail), q.shadows ? "on" : "off", q.antiAliasing ? "on" : "off");
        std::printf("  behaviours (logic)            %8.3f ms per frame\n", ms(timings.logic, timings.frames));
        std::printf("  physics (fixed steps)         %8.3f ms per frame\n", ms(timings.physics, timings.frames));
        std::printf("  rendering, CPU to issue it    %8.3f ms per frame\n", ms(timings.render, timings.frames));
        std::printf("  other systems                 %8.3f ms per frame\n", ms(timings.other, timings.frames));
        std::printf("  whole frame, wall clock       %8.3f ms per frame\n", ms(wall, timings.frames));
        std::printf("  heap allocations              %8.3f per frame (%lld in all)\n",
                    static_cast<double>(allocated) / static_cast<double>(timings.frames), allocated);
        std::printf("  frame time: median %.1f ms (%.1f fps), worst %.1f ms (frame %d, %.1f x the median)\n", median,
                    median > 0 ? 1e3 / median : 0.0, *worst, static_cast<int>(worst - frameMs.begin()), median > 0 ? *worst / median : 0.0);
        std::printf("  last frame: %d draw calls (%d for shadows, %d for the UI), %lld triangles, %d state changes\n", stats.drawCalls,
                    stats.shadowDrawCalls, stats.overlayDrawCalls, stats.triangles, stats.stateChanges);
        std::printf("  most in one frame: %d draw calls (%d for shadows, %d for the UI), %lld triangles\n", mostCalls, mostShadowCalls,
                    mostOverlayCalls, mostTriangles);
        if (!options.drawList.empty()) writeDrawList(draws, options.drawList);
        loop.shutdown();
    }
    pel::ProgressStore::setCurrent(nullptr);
    std::filesystem::remove_all(dataDir);
    return exitCode;
}
