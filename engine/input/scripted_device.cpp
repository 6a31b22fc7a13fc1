// The scripted device: script commands turned into the same device events as real ones.
#include "engine/input/scripted_device.h"

#include "engine/input/detail/devices.h"
#include "engine/input/key.h"

namespace pel::input {

using detail::DeviceEvent;

// The name is resolved before anything is posted, so an unknown key queues no event. On success
// error is left untouched.
bool scriptKey(std::string_view keyName, bool down, std::string& error)
{
    auto key = keyFromName(keyName);
    if (!key) {
        error = "unknown key \"" + std::string(keyName) +
                "\" (a..z, 0..9, space, enter, escape, tab, leftShift, leftArrow, rightArrow, upArrow, downArrow, f1..f12, ...)";
        return false;
    }
    detail::post(DeviceEvent{DeviceEvent::Kind::Key, static_cast<int>(*key), down});
    return true;
}

// Posts relative motion alone, without a Pointer event; scriptPointer does the reverse.
// scriptPointerMove is the one that posts both.
void scriptMouseMove(float dx, float dy) { detail::post(DeviceEvent{DeviceEvent::Kind::MouseMotion, 0, false, Vec2(dx, dy)}); }

bool scriptMouseButton(std::string_view button, bool down, std::string& error)
{
    auto b = mouseButtonFromName(button);
    if (!b) {
        error = "unknown mouse button \"" + std::string(button) + "\" (left, right, middle)";
        return false;
    }
    detail::post(DeviceEvent{DeviceEvent::Kind::MouseButton, static_cast<int>(*b), down});
    return true;
}

void scriptPointer(float x, float y) { detail::post(DeviceEvent{DeviceEvent::Kind::Pointer, 0, false, Vec2(x, y)}); }

void scriptPointerMove(float x, float y)
{
    // From where the pointer will be once the events already queued are applied.
    Vec2 from = detail::devices().pointer;
    // The last queued Pointer event wins. With the pointer at (100, 100) and a queued move to
    // (150, 120), a call with (160, 120) gives a motion of (10, 0), not (60, 20).
    for (const DeviceEvent& e : detail::devices().queue)
        if (e.kind == DeviceEvent::Kind::Pointer) from = e.value;
    // Motion first, then the pointer, the same order in which handleSdlEvent posts a real mouse
    // move.
    scriptMouseMove(x - from.x, y - from.y);
    scriptPointer(x, y);
}

}
