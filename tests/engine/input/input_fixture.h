// Test support for input: frames of the input system alone, starting with nothing held, and the
// desktop binding file read afresh (so no other test's subscribers are on it).
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <SDL.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/cursor.h"
#include "engine/input/input_action_map.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_device.h"

namespace pel::test {

inline std::string desktopBindingsText()
{
    std::ifstream in(std::string(PELAGORA_ASSET_DIR) + "/input/desktop.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class InputFrames {
public:
    InputFrames() : scene_("input")
    {
        Time::reset();
        SDL_Event lost{};
        lost.type = SDL_WINDOWEVENT;
        lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        input::handleSdlEvent(lost);
        frame();
        Cursor::setLockHandler(nullptr);
        Cursor::free();
    }
    void frame()
    {
        Time::beginFrame(0.02f);
        system_.beginFrame(scene_);
    }
    std::shared_ptr<InputActionAsset> desktop() const { return InputActionAsset::parseText(desktopBindingsText(), "desktop.json"); }

private:
    Scene scene_;
    InputSystem system_;
};

}
