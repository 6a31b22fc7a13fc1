// Soak benchmark (on demand, not in CI): the game's systems headless, cycling the lobby and every task
// scene of the scene list, and printing the process's resident memory after each cycle. A long session
// must not grow: the summary gives the growth over the value after the first cycle.
//   soak_bench [--minutes M] [--cycles N] [--frames N]   (frames run in each scene per visit)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/frame_loop.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/progress_store.h"

namespace {

double residentMb()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs frames until the requested scene is the running one (a load takes effect at the frame's end).
bool visit(pel::app::FrameLoop& loop, const std::string& scene, int frames)
{
    pel::SceneManager::loadScene(scene);
    loop.frame();
    if (pel::SceneManager::activeSceneName() != scene) {
        std::fprintf(stderr, "soak_bench: scene %s did not load\n", scene.c_str());
        return false;
    }
    for (int i = 1; i < frames; ++i) loop.frame();
    return true;
}

}

int main(int argc, char** argv)
{
    double minutes = 60;
    long long cycles = -1;
    int frames = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--minutes") minutes = std::atof(argv[i + 1]);
        else if (flag == "--cycles") cycles = std::atoll(argv[i + 1]);
        else if (flag == "--frames") frames = std::max(1, std::atoi(argv[i + 1]));
        else {
            std::fprintf(stderr, "usage: soak_bench [--minutes M] [--cycles N] [--frames N]\n");
            return 2;
        }
    }
    auto dataDir = std::filesystem::temp_directory_path() / ("pelagora-soak-" + std::to_string(getpid()));
    std::filesystem::create_directories(dataDir);
    pel::ProgressStore::setCurrent(pel::ProgressStore::open(pel::ProgressStore::pathIn(dataDir.string())));
    std::string error;
    if (!pel::SceneManager::readSceneList(error) || pel::SceneManager::sceneList().empty()) {
        std::fprintf(stderr, "soak_bench: %s\n", error.c_str());
        return 1;
    }
    // The lobby is the list's first scene; the tasks follow it (the test scenes at the end are not played).
    std::vector<std::string> tasks;
    for (const auto& name : pel::SceneManager::sceneList())
        if (name != pel::SceneManager::sceneList().front() && name.find("test") == std::string::npos) tasks.push_back(name);
    const std::string lobby = pel::SceneManager::sceneList().front();

    pel::EngineConfig config;
    config.headless = true;
    config.dataDir = dataDir.string();
    auto systems = pel::Systems::startAll(config);
    if (systems.empty()) return 1;
    int exitCode = 0;
    {
        pel::app::FrameLoop loop(std::move(systems), 0.02f);
        if (!loop.start(lobby, error)) {
            std::fprintf(stderr, "soak_bench: %s\n", error.c_str());
            return 1;
        }
        std::printf("soak_bench: %s and %zu task scenes, %d frames each, for %.1f minutes\n", lobby.c_str(), tasks.size(), frames, minutes);
        auto start = std::chrono::steady_clock::now();
        double first = 0, highest = 0;
        for (long long cycle = 1; cycles < 0 || cycle <= cycles; ++cycle) {
            for (const auto& task : tasks)
                if (!visit(loop, task, frames) || !visit(loop, lobby, frames)) exitCode = 1;
            if (exitCode) break;
            double rss = residentMb();
            double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (cycle == 1) first = rss;
            highest = std::max(highest, rss);
            std::printf("cycle %4lld  %7.1f s  RSS %7.1f MB  (%+.1f %% of cycle 1)\n", cycle, elapsed, rss,
                        100.0 * (rss - first) / first);
            std::fflush(stdout);
            if (cycles < 0 && elapsed > minutes * 60) break;
        }
        std::printf("soak_bench: highest RSS %.1f MB, %+.1f %% of the %.1f MB after the first cycle\n", highest,
                    100.0 * (highest - first) / first, first);
        loop.shutdown();
    }
    pel::ProgressStore::setCurrent(nullptr);
    std::filesystem::remove_all(dataDir);
    return exitCode;
}
