// Engine systems: the modules that join the frame loop (input, physics, rendering, audio...).
// Each registers itself once at program start; the frame loop calls them at fixed points.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace pel {

class Scene;

// What the command line decided, for the systems to read.
struct EngineConfig {
    bool headless = false;
    int width = 1280;
    int height = 720;
    std::string dataDir;
    // Non-empty: the renderer writes the last frame there at exit.
    std::string screenshotPath;
    // Headless only: draw every n-th frame (and every frame a screenshot is asked for).
    int renderEvery = 1;
};

class System {
public:
    virtual ~System() = default;
    // Lower runs first in every phase.
    virtual int order() const { return 0; }
    // Once, before the first scene; false stops the program (the system logged why).
    virtual bool startup(const EngineConfig& /*config*/) { return true; }
    virtual void shutdown() {}
    // A scene was built, before its behaviours wake (add per-scene services here).
    virtual void sceneCreated(Scene& /*scene*/) {}
    // First thing in a frame (device events); false asks the program to quit (window closed).
    virtual bool beginFrame(Scene& /*scene*/) { return true; }
    // After the behaviours' fixedUpdate, once per physics step.
    virtual void fixedStep(Scene& /*scene*/) {}
    // After the late updates.
    virtual void render(Scene& /*scene*/) {}
    // After end-of-frame destruction.
    virtual void endFrame(Scene& /*scene*/) {}
};

class Systems {
public:
    // Systems are created by factories registered at static-initialisation time.
    using Factory = std::unique_ptr<System> (*)();
    static void registerFactory(Factory factory);
    // Builds one of each registered system, sorted by order().
    static std::vector<std::unique_ptr<System>> createAll();
    // createAll, then each system's startup with the config; empty when one fails to start (it says why).
    static std::vector<std::unique_ptr<System>> startAll(const EngineConfig& config);
};

#define PELAGORA_SYSTEM(Type)                                                         \
    [[maybe_unused]] static const bool pelagoraSystem_##Type = [] {                   \
        ::pel::Systems::registerFactory([]() -> std::unique_ptr<::pel::System> {     \
            return std::make_unique<Type>();                                          \
        });                                                                           \
        return true;                                                                  \
    }()

}
