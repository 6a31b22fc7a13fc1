// The keyboard and mouse as the input layer sees them: the queue of device events that the SDL
// and scripted devices fill, and the state that the frame's events leave behind.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/key.h"

namespace pel::input::detail {

// Something an action binding reads.
struct Control {
    enum class Kind : std::uint8_t { None, Key, MouseButton, MouseDelta, Pointer };
    Kind kind = Kind::None;
    int index = 0;
    bool operator==(const Control&) const = default;
};

struct DeviceEvent {
    enum class Kind : std::uint8_t { Key, MouseButton, MouseMotion, Pointer, ReleaseAll, WindowSize };
    Kind kind = Kind::Key;
    int index = 0;
    bool down = false;
    Vec2 value{0, 0};
};

struct DeviceState {
    DeviceState();
    std::array<bool, keyCount> keyDown{};
    std::array<std::int64_t, keyCount> keyPressedFrame{};
    std::array<std::int64_t, keyCount> keyReleasedFrame{};
    std::array<bool, mouseButtonCount> buttonDown{};
    std::array<std::int64_t, mouseButtonCount> buttonPressedFrame{};
    std::array<std::int64_t, mouseButtonCount> buttonReleasedFrame{};
    // This frame's motion (x right, y up) and the pointer (pixels from the bottom-left corner).
    Vec2 delta{0, 0};
    Vec2 pointer{0, 0};
    Vec2 windowSize{1280, 720};
    bool cursorLocked = false;
    std::vector<DeviceEvent> queue;
    // The events of keys and buttons whose release waits for the next frame (processFrame).
    std::vector<DeviceEvent> heldBack;
};

DeviceState& devices();
void post(const DeviceEvent& event);
// Applies the queued events in order (each change reaches the actions at once), then the mouse
// motion of the whole frame. A key or button that went down this frame stays down for the frame:
// its release, and whatever follows it for that control, waits for the next frame.
void processFrame();
// Calls the window's event pump, if it installed one (sdl_device.h).
void pumpEvents();
// The current value of a control, as a binding reads it.
Vec2 read(const Control& control);

}
