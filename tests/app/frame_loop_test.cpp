// The frame loop: phase order with systems, and foreground, background and failed scene loads.
#include <gtest/gtest.h>

#include "app/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/test_types.h"
#include "support/temp_assets.h"

namespace pel::test {
namespace {

// Runs a frame loop on small scenes written to temporary assets and judges it by the strings left
// in this shared vector. A system and a scene component both append to it, so the order of entries
// is the order of the phases. The fixture resets the global clock and scene manager, then starts
// the loop on the first scene. Tests that look at later frames clear the vector after a first
// frame.
std::vector<std::string> phases;

class PhaseRecorder : public System {
public:
    bool beginFrame(Scene&) override { phases.push_back("input"); return true; }
    void fixedStep(Scene&) override { phases.push_back("physics"); }
    void render(Scene&) override { phases.push_back("render"); }
    void sceneCreated(Scene& scene) override { phases.push_back("created " + scene.name()); }
};

class Ticker : public Behaviour {
public:
    void fixedUpdate() override { phases.push_back("fixedUpdate"); }
    // Both scenes hold the same object, so the scene name in the entry is what tells their updates
    // apart.
    void update() override { phases.push_back("update " + gameObject().scene().name()); }
    void lateUpdate() override { phases.push_back("lateUpdate"); }
    static void reflect(Reflector<Ticker>&) {}
};
// Registration lets the scene JSON name this type; "Nope" has none, which is what makes
// broken.json fail.
PELAGORA_COMPONENT(Ticker);

struct FrameLoopFixture : ::testing::Test {
    TempAssets assets;
    std::unique_ptr<app::FrameLoop> loop;
    void SetUp() override
    {
        phases.clear();
        Time::reset();
        SceneManager::reset();
        const char* scene = R"({"objects": [{"name": "T", "components": [{"type": "Ticker"}]}]})";
        assets.write("scenes/first.json", scene);
        assets.write("scenes/second.json", scene);
        assets.write("scenes/broken.json", R"({"objects": [{"name": "T", "components": [{"type": "Nope"}]}]})");
        // The position in this list is the load index, so loadScene(1) means "second". The broken
        // scene is not listed and is requested by name.
        SceneManager::setSceneList({"first", "second"});
        std::vector<std::unique_ptr<System>> systems;
        systems.push_back(std::make_unique<PhaseRecorder>());
        loop = std::make_unique<app::FrameLoop>(std::move(systems), 0.02f);
        std::string error;
        ASSERT_TRUE(loop->start("first", error)) << error;
    }
    void TearDown() override
    {
        loop.reset();
        SceneManager::reset();
    }
};

TEST_F(FrameLoopFixture, PhasesRunInOrder)
{
    // The "created first" entry expected below was already recorded by start in SetUp, before this
    // frame.
    loop->frame();
    EXPECT_EQ(phases, (std::vector<std::string>{"created first", "input", "fixedUpdate", "physics", "update first",
                                                "lateUpdate", "render"}));
}

TEST_F(FrameLoopFixture, AForegroundLoadReplacesTheSceneAtTheEndOfTheFrame)
{
    loop->frame();
    phases.clear();
    SceneManager::loadScene(1);
    loop->frame();
    EXPECT_EQ(SceneManager::activeSceneName(), "second");
    // The old scene still gets its update in the frame of the request, and the new one is created
    // after that frame's render.
    EXPECT_EQ(std::count(phases.begin(), phases.end(), "update first"), 1);
    EXPECT_EQ(phases.back(), "created second");
    loop->frame();
    EXPECT_EQ(std::count(phases.begin(), phases.end(), "update second"), 1);
}

TEST_F(FrameLoopFixture, ABackgroundLoadLetsTheCurrentSceneRunUntilTheNewOneIsReady)
{
    loop->frame();
    phases.clear();
    SceneManager::loadSceneAsync("second");
    loop->frame();
    EXPECT_EQ(SceneManager::activeSceneName(), "first");
    loop->frame();
    EXPECT_EQ(SceneManager::activeSceneName(), "second");
    // Two updates of the old scene show that it also ran in the frame that ended with the switch.
    EXPECT_EQ(std::count(phases.begin(), phases.end(), "update first"), 2);
}

TEST_F(FrameLoopFixture, ASceneThatCannotLoadLeavesTheCurrentOneRunning)
{
    // Capture must begin before the load, so that the messages checked below are caught.
    Log::Capture log;
    SceneManager::loadScene("broken");
    loop->frame();
    loop->frame();
    EXPECT_EQ(SceneManager::activeSceneName(), "first");
    EXPECT_TRUE(log.containsPart("cannot load scene 'broken': "));
    EXPECT_TRUE(log.containsPart("broken.json: /T: unknown type 'Nope'"));
}

}
}
