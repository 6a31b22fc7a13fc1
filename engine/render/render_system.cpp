// The render system and the automation `screenshot` command.
#include "engine/render/render_system.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/gpu/gl.h"
#include "engine/gpu/context.h"
#include "engine/gpu/headless_context.h"
#include "engine/gpu/readback.h"
#include "engine/input/cursor.h"
#include "engine/input/sdl_device.h"
#include "engine/render/graphics_quality.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "engine/scene/automation.h"
#include "engine/store/progress_store.h"

// Referenced from the link line so this file (and what it registers) is always linked in.
extern "C" void pelagoraLinkRenderModule() {}

namespace pel {
namespace {

// The started system, which the commands and drawsThisFrame() reach without an instance. startup()
// sets it as its last step, so it never points to a system that failed to start.
RenderSystem* running = nullptr;

// The input layer reads the window's events and locks the cursor through it.
void connectInput()
{
    // Keeps a second startup in the same process from registering the handlers again.
    static bool connected = false;
    if (connected) return;
    connected = true;
    window::addEventListener([](const SDL_Event& event) { input::handleSdlEvent(event); });
    Cursor::setLockHandler([](bool locked) { window::setCursorLocked(locked); });
}

[[maybe_unused]] const bool screenshotCommand = [] {
    automation::addCommand("screenshot", [](Scene&, const std::vector<std::string>& args, std::string& error) {
        if (args.size() != 1 || args[0].empty()) {
            error = "expected: screenshot FILE.png";
            return false;
        }
        // This only files the request; render() takes it up after the next frame it draws.
        requestScreenshot(args[0]);
        return true;
    });
    // Long scripted waits need not be drawn as often as the rest of a playthrough.
    automation::addCommand("render-every", [](Scene&, const std::vector<std::string>& args, std::string& error) {
        char* end = nullptr;
        long n = args.size() == 1 ? std::strtol(args[0].c_str(), &end, 10) : 0;
        // The order of the tests matters: a wrong argument count gives n = 0, which ends the test
        // before the still null end is read. "12x" parses as 12 but stops at the x, so it is
        // refused.
        if (n < 1 || n > 100000 || *end != '\0') {
            error = "expected: render-every N (a whole number of frames, 1 or more)";
            return false;
        }
        if (RenderSystem* system = RenderSystem::current()) system->setRenderEvery(static_cast<int>(n));
        return true;
    });
    // Static parts drawn part by part ("combine-static 0") look the same as combined: for comparisons.
    automation::addCommand("combine-static", [](Scene&, const std::vector<std::string>& args, std::string& error) {
        if (args.size() != 1 || (args[0] != "0" && args[0] != "1")) {
            error = "expected: combine-static 0 or 1";
            return false;
        }
        if (RenderSystem* system = RenderSystem::current(); system && system->renderer()) system->renderer()->setCombineStatic(args[0] == "1");
        return true;
    });
    return true;
}();

}

PELAGORA_SYSTEM(RenderSystem);

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() { shutdown(); }

RenderSystem* RenderSystem::current() { return running; }

// Frames are skipped only in headless runs: with renderEvery_ = 10, frames 0, 10 and 20 are drawn.
// A waiting screenshot request forces a drawn frame in between, so it need not wait for the next
// multiple.
bool RenderSystem::drawsThisFrame()
{
    const RenderSystem* system = running;
    if (!system || !system->headless_ || system->renderEvery_ <= 1) return true;
    return Time::frameCount() % system->renderEvery_ == 0 || detail::hasScreenshotRequest();
}

// Brings up the GL context first, then the target and renderer that need it, then the quality
// settings, which applyQuality() writes into both. Failures are logged and reported as false.
bool RenderSystem::startup(const EngineConfig& config)
{
    headless_ = config.headless;
    screenshotPath_ = config.screenshotPath;
    renderEvery_ = config.renderEvery < 1 ? 1 : config.renderEvery;
    try {
        if (headless_) {
            gpu::HeadlessContext::shared();
        } else {
            std::string error;
            window::WindowDesc desc;
            desc.width = config.width;
            desc.height = config.height;
            if (!window::open(desc, error)) {
                logLine(error, " (run with --headless where there is no display)");
                return false;
            }
        }
        connectInput();
        int width = config.width, height = config.height;
        if (!headless_) {
            // The drawable size replaces the configured one, as a window's size in pixels can
            // differ from the size asked for.
            window::drawableSize(width, height);
            input::setWindowSize(width, height);
        }
        target_ = std::make_unique<RenderTarget>(width, height);
        renderer_ = std::make_unique<Renderer>();
        loadGraphicsQuality(ProgressStore::current(), gpu::isSoftwareRenderer(), gpu::rendererName());
        applyQuality();
    } catch (const std::exception& e) {
        logLine("cannot start rendering: ", e.what());
        // Undoes a partial start, releasing the GL objects before the window closes. started_ is
        // still false, so a later shutdown() does nothing.
        target_.reset();
        renderer_.reset();
        if (!headless_) window::close();
        return false;
    }
    started_ = true;
    running = this;
    return true;
}

void RenderSystem::shutdown()
{
    // Lets an explicit shutdown be followed by the destructor's without repeating the work.
    if (!started_) return;
    // The final screenshot reads the target's pixels, so it must come before the target is
    // released.
    if (!screenshotPath_.empty()) writeLastFrame(screenshotPath_);
    gpu::dropReadbacks();
    // The settings belong to the run; whatever starts next reads its own.
    setGraphicsQuality(GraphicsQuality{});
    // GL objects are released while the context still exists; closing the window comes after.
    renderer_.reset();
    target_.reset();
    if (!headless_) window::close();
    started_ = false;
    if (running == this) running = nullptr;
}

bool RenderSystem::beginFrame(Scene&)
{
    // Headless runs have no events to pump and stay open from here; otherwise false tells the
    // caller that the window wants to close.
    bool keepOpen = headless_ || window::pumpEvents();
    gpu::pollReadbacks();
    return keepOpen;
}

void RenderSystem::render(Scene& scene)
{
    if (!started_) return;
    // Scripted headless runs may skip frames: the game's state does not depend on drawing.
    if (!drawsThisFrame()) return;
    if (!headless_) {
        int width = 0, height = 0;
        window::drawableSize(width, height);
        // A window can report a zero size, for instance while minimised; the target then keeps its
        // last size.
        if (width > 0 && height > 0) target_->resize(width, height);
    }
    // Applied before each drawn frame, so a changed setting takes effect without a restart.
    applyQuality();
    renderer_->render(scene, *target_);
    // Taken after drawing, so the file shows the frame just rendered, at the target's size.
    if (std::string path = detail::takeScreenshotRequest(); !path.empty()) writeLastFrame(path);
    if (!headless_) {
        int width = 0, height = 0;
        window::drawableSize(width, height);
        // Framebuffer 0 is the window's own; the finished frame is copied there before the swap.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        target_->present(width, height);
        window::swapBuffers();
    }
}

void RenderSystem::applyQuality()
{
    const GraphicsQuality& quality = graphicsQuality();
    // Antialiasing means 4 samples, and 1 turns it off.
    target_->configure(quality.renderScale, quality.antiAliasing ? 4 : 1);
    renderer_->setShadows(quality.shadows);
}

bool RenderSystem::writeLastFrame(const std::string& path)
{
    // Covers a run that ends before its first drawn frame, when there are no pixels to read.
    if (!target_ || !target_->hasFrame()) {
        logLine("no frame was rendered; no screenshot written to '", path, "'");
        return false;
    }
    auto pixels = target_->readPixels();
    return detail::writePng(path, target_->width(), target_->height(), pixels.data());
}

}
