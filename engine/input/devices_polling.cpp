// Keyboard, mouse and cursor polling over the device state.
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/cursor.h"
#include "engine/input/detail/devices.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"

namespace pel {
namespace {

using input::detail::devices;

// The cast to an unsigned type lets the single upper-bound test in the polling methods turn away
// negative values too.
std::size_t at(Key key) { return static_cast<std::size_t>(key); }
std::size_t at(MouseButton button) { return static_cast<std::size_t>(button); }

// A local static is built on first use, so a handler can be installed even during static
// initialization.
std::function<void(bool)>& lockHandler()
{
    static std::function<void(bool)> handler;
    return handler;
}

}

// A key outside the table reads as not pressed; the bounds test must come first, as it guards the
// array access.
bool Keyboard::isPressed(Key key) { return at(key) < keyCount && devices().keyDown[at(key)]; }
// Compares frame stamps, so the answer holds for the whole frame of the press, even if a
// ReleaseAll event later in that frame has already cleared keyDown.
bool Keyboard::wasPressedThisFrame(Key key) { return at(key) < keyCount && devices().keyPressedFrame[at(key)] == Time::frameCount(); }
bool Keyboard::wasReleasedThisFrame(Key key) { return at(key) < keyCount && devices().keyReleasedFrame[at(key)] == Time::frameCount(); }

bool Mouse::isPressed(MouseButton b) { return at(b) < mouseButtonCount && devices().buttonDown[at(b)]; }
bool Mouse::wasPressedThisFrame(MouseButton b)
{
    return at(b) < mouseButtonCount && devices().buttonPressedFrame[at(b)] == Time::frameCount();
}
bool Mouse::wasReleasedThisFrame(MouseButton b)
{
    return at(b) < mouseButtonCount && devices().buttonReleasedFrame[at(b)] == Time::frameCount();
}
Vec2 Mouse::delta() { return devices().delta; }
// Goes through read() rather than the stored pointer, so a locked cursor reports the window's
// middle: (640, 360) in a 1280 x 720 window.
Vec2 Mouse::position() { return input::detail::read({input::detail::Control::Kind::Pointer, 0}); }
Vec2 Mouse::windowSize() { return devices().windowSize; }

// Axis names are matched with case. An unknown one returns 0 and is logged once per name, so
// polling it each frame doesn't flood the log.
float Mouse::axis(std::string_view name)
{
    if (name == "Mouse X") return devices().delta.x * axisSensitivity;
    if (name == "Mouse Y") return devices().delta.y * axisSensitivity;
    // The transparent std::less<> lets find() take the string_view without building a string.
    static std::set<std::string, std::less<>> reported;
    if (reported.find(name) == reported.end()) {
        reported.emplace(name);
        logLine("Mouse.axis: no axis \"", name, "\" (there are \"Mouse X\" and \"Mouse Y\"); it reads 0");
    }
    return 0;
}

void Cursor::setLocked(bool locked)
{
    if (devices().cursorLocked == locked) return;
    // Stored before the handler runs, so a handler that asks isLocked() gets the new state.
    devices().cursorLocked = locked;
    if (lockHandler()) lockHandler()(locked);
}

bool Cursor::isLocked() { return devices().cursorLocked; }

void Cursor::setLockHandler(std::function<void(bool)> handler)
{
    lockHandler() = std::move(handler);
    // An empty handler is allowed and simply removes the previous one.
    if (lockHandler()) lockHandler()(devices().cursorLocked);
}

}
