// Program start-up and the outer loop.
#include "app/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "app/command_line.h"
#include "app/dialogue_check.h"
#include "app/frame_loop.h"
#include "app/scene_check.h"
#include "app/script.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/progress_store.h"

namespace pel::app {
namespace {

// Whether a file can be written at path: opened for appending, and removed again if this made it.
bool canWrite(const std::string& path, std::string& reason)
{
    // Asked before the open, because O_CREAT makes the file exist either way.
    bool existed = ::access(path.c_str(), F_OK) == 0;
    // Without O_TRUNC an older picture at this path keeps its contents if the run ends before a
    // new one is written.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    ::close(fd);
    // An empty file made by this test would otherwise stay behind when the run ends early.
    if (!existed) ::unlink(path.c_str());
    return true;
}

}

// The order matters: bad usage and unwritable files end the run first, then come the checks that
// need no window, then the store, the scene list and the script, and last the systems.
int run(const std::vector<std::string>& args)
{
    std::string error;
    auto parsed = parseCommandLine(args, error);
    if (!parsed) {
        std::fprintf(stderr, "pelagora: %s\n%s", error.c_str(), usage());
        return 2;
    }
    const Options& options = *parsed;
    if (options.help) {
        std::fputs(usage(), stdout);
        return 0;
    }
    // A log file named on the command line is added to; the default one is started afresh each run.
    if (!options.logFile.empty() && !Log::setFile(options.logFile)) {
        std::fprintf(stderr, "pelagora: cannot write the log file '%s'\n", options.logFile.c_str());
        return 2;
    }
    // A named log file that cannot be written ends the run, while for the default one the run goes
    // on with a warning.
    if (std::string path = Log::defaultFilePath(); options.logFile.empty() && !path.empty() && !Log::setFile(path, false))
        std::fprintf(stderr, "pelagora: cannot write the log file '%s'; its diagnostic lines are not kept\n", path.c_str());
    // Found out now rather than after the whole run, which would then end as if it had written it.
    if (std::string reason; !options.screenshot.empty() && !canWrite(options.screenshot, reason)) {
        std::fprintf(stderr, "pelagora: cannot write the screenshot '%s': %s\n", options.screenshot.c_str(), reason.c_str());
        return 2;
    }
    Random::seed(options.seed);
    Time::reset();

    // The count is folded to 0 or 1 because an exit status keeps eight bits: 256 failures would
    // read as success.
    if (options.checkScenes) return checkScenes() == 0 ? 0 : 1;
    if (!options.checkDialogue.empty()) return checkDialogue(options.checkDialogue) ? 0 : 1;

    std::string storePath = options.dataDir.empty() ? ProgressStore::defaultPath() : ProgressStore::pathIn(options.dataDir);
    // A store that does not open is not installed, and the run goes on.
    if (auto store = ProgressStore::open(storePath)) ProgressStore::setCurrent(std::move(store));

    if (!SceneManager::readSceneList(error)) {
        logLine(error);
        return 1;
    }
    std::string firstScene = options.scene;
    if (firstScene.empty()) {
        if (SceneManager::sceneList().empty()) {
            logLine("the scene list is empty: give --scene NAME");
            return 1;
        }
        firstScene = SceneManager::sceneList().front();
    }

    // Lives outside the loop's block because the loop's callbacks refer to it. Its log sink starts
    // here, so lines logged while the systems start can be met by an expect log.
    Script script;
    if (!options.script.empty() && !script.load(options.script, error)) {
        logLine(error);
        return 1;
    }

    EngineConfig config;
    config.headless = options.headless;
    config.width = options.width;
    config.height = options.height;
    config.dataDir = options.dataDir;
    config.screenshotPath = options.screenshot;
    config.renderEvery = options.renderEvery;
    auto systems = Systems::startAll(config);
    if (systems.empty()) return 1;

    // Zero makes FrameLoop measure real time, which happens with a window and no --dt.
    float dt = options.dt > 0 ? options.dt : options.headless ? 1.0f / 60.0f : 0.0f;
    int exitCode = 0;
    {
        FrameLoop loop(std::move(systems), dt);
        if (!options.script.empty()) {
            // Set before start, so that the first scene's switch is reported to the script too.
            // The scene is asked for on each call because a switch replaces it.
            loop.beforeFrame = [&] { return script.step(*loop.scene()); };
            loop.onSceneSwitched = [&](Scene&) { script.sceneSwitched(); };
        }
        if (!loop.start(firstScene, error)) {
            logLine(error);
            loop.shutdown();
            return 1;
        }
        for (long long frame = 0; options.frames < 0 || frame < options.frames; ++frame)
            if (!loop.frame()) break;
        // frame() returns false for a finished script and for a failed one, so the script itself
        // is asked.
        if (script.failed()) exitCode = 1;
        loop.shutdown();
    }
    // Let go after the scene and the systems have shut down, so that their last calls still find
    // the store.
    ProgressStore::setCurrent(nullptr);
    return exitCode;
}

}
