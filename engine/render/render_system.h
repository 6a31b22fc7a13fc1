// RenderSystem: the rendering part of the frame loop. startup opens the window (or, headless, an
// EGL surfaceless context and an offscreen target of the configured size) and reads the stored
// graphics quality, which every frame then follows; beginFrame pumps the
// window's events and polls the GPU readbacks; render draws the scene's main camera and shows it;
// shutdown writes the last frame to config.screenshotPath when one was given.
#pragma once

#include <memory>
#include <string>

#include "engine/core/system.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"

namespace pel {

class RenderSystem final : public System {
public:
    RenderSystem();
    ~RenderSystem() override;

    // Window events come before every other system's frame work.
    int order() const override { return -100; }
    bool startup(const EngineConfig& config) override;
    void shutdown() override;
    bool beginFrame(Scene& scene) override;
    void render(Scene& scene) override;

    // The running system (null outside startup..shutdown): for overlays and tools.
    static RenderSystem* current();
    Renderer* renderer() { return renderer_.get(); }
    RenderTarget* target() { return target_.get(); }
    // Writes the last rendered frame as PNG; false (logged) when there is none or it cannot.
    bool writeLastFrame(const std::string& path);

    // False on the frames a headless run skips drawing (--render-every, script `render-every`):
    // work that only feeds the picture can wait for a drawn frame. True when no system runs.
    static bool drawsThisFrame();
    void setRenderEvery(int n) { renderEvery_ = n < 1 ? 1 : n; }

private:
    // Takes the graphics quality in force (engine/render/graphics_quality.h) into the target and renderer.
    void applyQuality();

    bool headless_ = false;
    bool started_ = false;
    std::string screenshotPath_;
    int renderEvery_ = 1;
    std::unique_ptr<RenderTarget> target_;
    std::unique_ptr<Renderer> renderer_;
};

}
