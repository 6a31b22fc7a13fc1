// The render system: headless runs of the fixture scene with screenshots, the automation command,
// and the window under a display (Xvfb in CI) closing on a window-close event.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include <stb_image.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/gpu/context.h"
#include "engine/gpu/headless_context.h"
#include "engine/render/graphics_quality.h"
#include "engine/render/render_stats.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "engine/scene/automation.h"
#include "engine/scene/scene_file.h"
#include "engine/store/progress_store.h"

namespace pel {
namespace {

// Runs the render system from startup to shutdown and judges it from outside, by PNG files, render
// counts, log lines, stored quality choices and the target's pixels. Tests that draw make a scene
// active, start the system, drive it through a helper that repeats the frame loop's call order,
// shut it down and then clear the active scene. The active scene, the progress store and the
// graphics quality are shared by the whole process, so tests set the state they depend on. File
// names carry the process id, so test processes running side by side do not overwrite each other's
// images.
std::string tempFile(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name)).string();
}

// Four bytes per pixel with no padding between rows. The size stays 0 when the file is missing, so
// a caller's size check covers that case as well.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

Image readPng(const std::string& path)
{
    Image image;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds; the file's own count goes
    // to channels and is not used.
    stbi_uc* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (!data) return image;
    // The pixels are copied before stb's buffer is freed. Widening to size_t comes before the
    // multiplication, so the product is not computed as an int.
    image.rgba.assign(data, data + static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    stbi_image_free(data);
    return image;
}

// Runs the system over a scene the way the frame loop does (without the loop itself).
void runFrames(RenderSystem& system, Scene& scene, int frames)
{
    for (int i = 0; i < frames; ++i) {
        // A fixed step of 1/60 second keeps the runs independent of the machine's speed.
        Time::beginFrame(1.0f / 60.0f);
        // True means carry on; the frame loop would stop on false, as the window test shows.
        EXPECT_TRUE(system.beginFrame(scene));
        scene.runStarts();
        scene.update();
        scene.lateUpdate();
        // Drawing comes after lateUpdate so the picture has this frame's final positions, and
        // before endFrame closes the frame.
        system.render(scene);
        scene.endFrame();
    }
}

TEST(RenderSystem, HeadlessFixtureRunWritesItsLastFrameAtShutdown)
{
    std::string path = tempFile("pelagora_render_fixture.png");
    // A file left by an earlier run would otherwise let the read at the end succeed.
    std::filesystem::remove(path);
    EngineConfig config;
    config.headless = true;
    config.width = 320;
    config.height = 180;
    config.screenshotPath = path;
    auto scene = loadSceneFile("fixtures/render_fixture");
    Scene::setActive(scene.get());
    scene->begin();
    // Stored before startup, which takes its quality from the store. The high preset has shadows
    // on, and the shadow count below needs them.
    storeGraphicsQuality(ProgressStore::current(), GraphicsQuality::preset(DetailLevel::High));
    {
        RenderSystem system;
        ASSERT_TRUE(system.startup(config));
        runFrames(system, *scene, 30);
        EXPECT_GT(renderStats().drawCalls, 10);
        EXPECT_GT(renderStats().shadowDrawCalls, 0);
        EXPECT_GT(renderStats().triangles, 1000);
        // Shutdown writes the configured screenshot, so the file is read back after this call.
        system.shutdown();
    }
    Scene::setActive(nullptr);
    Image image = readPng(path);
    std::filesystem::remove(path);
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 180);
    // The top row is sky: blue above all.
    const std::uint8_t* top = &image.rgba[(2 * 320 + 160) * 4];
    // The offset is (2 * 320 + 160) * 4 = 3200: third row, middle column. Bytes 0 and 2 of the
    // pixel are red and blue.
    EXPECT_GT(top[2], top[0]) << "sky blue";
}

TEST(RenderSystem, ScreenshotRequestWritesTheNextFrame)
{
    std::string path = tempFile("pelagora_requested.png");
    std::filesystem::remove(path);
    Scene scene("empty");
    Scene::setActive(&scene);
    EngineConfig config;
    config.headless = true;
    config.width = 64;
    config.height = 32;
    RenderSystem system;
    ASSERT_TRUE(system.startup(config));
    // One frame is finished before the request, so the file has to come from the frame after it.
    runFrames(system, scene, 1);
    // Through the automation command, as a script gives it.
    const automation::Handler* command = automation::findCommand("screenshot");
    ASSERT_NE(command, nullptr);
    std::string error;
    // Without a path the command refuses and returns false.
    EXPECT_FALSE((*command)(scene, {}, error));
    EXPECT_TRUE((*command)(scene, {path}, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(path)) << "written with the next frame, not at once";
    runFrames(system, scene, 1);
    // A missing file would read as width 0, so this covers both that the file exists and its size.
    EXPECT_EQ(readPng(path).width, 64);
    std::filesystem::remove(path);
    system.shutdown();
    Scene::setActive(nullptr);
}

TEST(RenderSystem, NoFrameMeansNoScreenshotAndALogLine)
{
    std::string path = tempFile("pelagora_never.png");
    std::filesystem::remove(path);
    EngineConfig config;
    config.headless = true;
    config.screenshotPath = path;
    // The capture starts before the system and outlives it, so lines logged during shutdown are in
    // it.
    Log::Capture log;
    {
        RenderSystem system;
        ASSERT_TRUE(system.startup(config));
        system.shutdown();
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(log.containsPart("no frame was rendered"));
}

// Needs a display: run the suite under `xvfb-run -a` (CI does).
TEST(RenderSystem, WindowOpensRendersAndClosesOnAWindowCloseEvent)
{
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as none. The null test comes first because the second test reads
    // through the pointer.
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run -a)";
    Scene scene("window");
    Scene::setActive(&scene);
    GameObject& cameraObject = scene.createObject("Main Camera");
    cameraObject.setTag("MainCamera");
    scene.begin();

    int events = 0;
    // The listener holds the local counter by reference, so it has to be removed before this
    // function ends.
    int listener = window::addEventListener([&](const SDL_Event&) { ++events; });
    EngineConfig config;
    config.width = 320;
    config.height = 200;
    RenderSystem system;
    ASSERT_TRUE(system.startup(config));
    EXPECT_TRUE(window::isOpen());
    runFrames(system, scene, 3);

    window::setCursorLocked(true);
    EXPECT_TRUE(window::cursorLocked());
    window::setCursorLocked(false);

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = 1;
    // SDL copies the event into its queue, so the local variable can go away. The next beginFrame
    // takes it from there.
    SDL_PushEvent(&close);
    EXPECT_FALSE(system.beginFrame(scene)) << "a window-close event ends the program";
    // At least one, since the window may have produced events of its own.
    EXPECT_GE(events, 1) << "listeners see the events";
    system.shutdown();
    EXPECT_FALSE(window::isOpen());
    window::removeEventListener(listener);
    Scene::setActive(nullptr);

    // The headless context serves the other tests again.
    gpu::HeadlessContext::shared();
}

TEST(RenderSystem, FirstStartChoosesTheQualityByRendererAndStoresIt)
{
    // Drops earlier choices; with any stored, this would not count as a first start.
    ProgressStore::setCurrent(nullptr);
    Scene scene("empty");
    Scene::setActive(&scene);
    EngineConfig config;
    config.headless = true;
    config.width = 64;
    config.height = 32;
    {
        Log::Capture log;
        RenderSystem system;
        ASSERT_TRUE(system.startup(config));
        // Asked at run time, so the expectations fit machines with and without a graphics card.
        bool software = gpu::isSoftwareRenderer();
        EXPECT_EQ(graphicsQuality(), GraphicsQuality::preset(software ? DetailLevel::Low : DetailLevel::High));
        // The default of -1 tells a missing entry from a stored 0.
        EXPECT_EQ(ProgressStore::current().getInt(quality_keys::Shadows, -1), software ? 0 : 1);
        int lines = 0;
        for (const std::string& line : log.lines()) lines += line.find("software renderer") != std::string::npos;
        EXPECT_EQ(lines, software ? 1 : 0);
        system.shutdown();
    }
    // Stored choices win at the next start, out-of-range ones brought into range; no line.
    ProgressStore::current().setFloat(quality_keys::RenderScale, 3);
    ProgressStore::current().setInt(quality_keys::OceanDetail, 7);
    // On a software renderer the first start chose no shadows, so finding them on afterwards shows
    // that the stored value won.
    ProgressStore::current().setInt(quality_keys::Shadows, 1);
    {
        Log::Capture log;
        RenderSystem system;
        ASSERT_TRUE(system.startup(config));
        // The stored scale of 3 comes down to 1, and the detail of 7 to the highest level.
        EXPECT_EQ(graphicsQuality().renderScale, 1.0f);
        EXPECT_EQ(graphicsQuality().oceanDetail, DetailLevel::High);
        EXPECT_TRUE(graphicsQuality().shadows);
        for (const std::string& line : log.lines()) EXPECT_EQ(line.find("software renderer"), std::string::npos) << line;
        system.shutdown();
    }
    Scene::setActive(nullptr);
    // Drops the altered choices so that later tests do not start with them.
    ProgressStore::setCurrent(nullptr);
}

TEST(RenderSystem, QualityChangesTakeEffectOnTheNextFrameAtTheSameImageSize)
{
    EngineConfig config;
    config.headless = true;
    config.width = 320;
    config.height = 180;
    auto scene = loadSceneFile("fixtures/render_fixture");
    Scene::setActive(scene.get());
    scene->begin();
    storeGraphicsQuality(ProgressStore::current(), GraphicsQuality::preset(DetailLevel::High));
    RenderSystem system;
    ASSERT_TRUE(system.startup(config));
    runFrames(system, *scene, 2);
    EXPECT_GT(renderStats().shadowDrawCalls, 0);
    EXPECT_GT(system.target()->samples(), 1);
    // Kept as a copy, because the next frame draws over the target.
    std::vector<std::uint8_t> high = system.target()->readPixels();

    setGraphicsQuality(GraphicsQuality::preset(DetailLevel::Low));
    runFrames(system, *scene, 1);
    EXPECT_EQ(renderStats().shadowDrawCalls, 0);
    EXPECT_EQ(system.target()->samples(), 1);
    // The low preset draws at half scale: 320 by 180 becomes 160 by 90, while the pixels read back
    // keep the full size.
    EXPECT_EQ(system.target()->drawWidth(), 160);
    EXPECT_EQ(system.target()->drawHeight(), 90);
    std::vector<std::uint8_t> low = system.target()->readPixels();
    ASSERT_EQ(low.size(), high.size()) << "the picture keeps its size";
    // The same view, drawn coarser: the sky at the top is still the sky.
    const std::size_t top = (2 * 320 + 160) * 4;
    // Compares the blue byte of one sky pixel, leaving 12 steps for the coarser drawing.
    EXPECT_NEAR(low[top + 2], high[top + 2], 12);
    system.shutdown();
    Scene::setActive(nullptr);
}

}
}
