// UiSystem: the UI's part of the frame loop. Each frame it aims the mouse pointer (the cursor when
// free; the window's middle, so the desktop view ray, when locked) at the canvases and presses
// and releases it with the left button; it draws the canvases as the renderer's overlay, after
// the 3D scene, with the pointer drawn over them while the cursor is free; and it gives automation
// scripts `click-ui PATH` and `point-at PATH`.
#pragma once

#include <memory>

#include "engine/core/system.h"
#include "engine/ui/pointer.h"

namespace pel::ui {

namespace detail {
class UiRenderer;
}

class UiSystem final : public System {
public:
    UiSystem();
    ~UiSystem() override;

    // After the window and the input devices.
    int order() const override { return -50; }
    bool startup(const EngineConfig& config) override;
    void shutdown() override;
    void sceneCreated(Scene& scene) override;
    bool beginFrame(Scene& scene) override;

    // The running system (null outside startup..shutdown).
    static UiSystem* current();
    Pointer& mouse() { return mouse_; }

private:
    Pointer mouse_;
    Pointer script_;
    std::unique_ptr<detail::UiRenderer> renderer_;
    int overlay_ = 0;
    int screenOverlay_ = 0;
};

}
