// The SDL device: SDL events turned into device events (physical keys by scancode).
#include "engine/input/sdl_device.h"

#include <SDL.h>

#include "engine/input/detail/devices.h"

namespace pel::input {
namespace {

// One row of the translation table from SDL's scancodes to the engine's keys.
struct ScancodeKey {
    SDL_Scancode scancode;
    Key key;
};

// Scancodes name a place on the keyboard, not the letter printed there: on a French AZERTY layout
// the key labelled A arrives as SDL_SCANCODE_Q and so becomes Key::Q. Several scancodes may share
// a key, as Return and the keypad's Enter do. A scancode without a row here produces no event.
constexpr ScancodeKey scancodes[] = {
    {SDL_SCANCODE_A, Key::A}, {SDL_SCANCODE_B, Key::B}, {SDL_SCANCODE_C, Key::C}, {SDL_SCANCODE_D, Key::D},
    {SDL_SCANCODE_E, Key::E}, {SDL_SCANCODE_F, Key::F}, {SDL_SCANCODE_G, Key::G}, {SDL_SCANCODE_H, Key::H},
    {SDL_SCANCODE_I, Key::I}, {SDL_SCANCODE_J, Key::J}, {SDL_SCANCODE_K, Key::K}, {SDL_SCANCODE_L, Key::L},
    {SDL_SCANCODE_M, Key::M}, {SDL_SCANCODE_N, Key::N}, {SDL_SCANCODE_O, Key::O}, {SDL_SCANCODE_P, Key::P},
    {SDL_SCANCODE_Q, Key::Q}, {SDL_SCANCODE_R, Key::R}, {SDL_SCANCODE_S, Key::S}, {SDL_SCANCODE_T, Key::T},
    {SDL_SCANCODE_U, Key::U}, {SDL_SCANCODE_V, Key::V}, {SDL_SCANCODE_W, Key::W}, {SDL_SCANCODE_X, Key::X},
    {SDL_SCANCODE_Y, Key::Y}, {SDL_SCANCODE_Z, Key::Z},
    {SDL_SCANCODE_0, Key::Digit0}, {SDL_SCANCODE_1, Key::Digit1}, {SDL_SCANCODE_2, Key::Digit2},
    {SDL_SCANCODE_3, Key::Digit3}, {SDL_SCANCODE_4, Key::Digit4}, {SDL_SCANCODE_5, Key::Digit5},
    {SDL_SCANCODE_6, Key::Digit6}, {SDL_SCANCODE_7, Key::Digit7}, {SDL_SCANCODE_8, Key::Digit8},
    {SDL_SCANCODE_9, Key::Digit9},
    {SDL_SCANCODE_SPACE, Key::Space}, {SDL_SCANCODE_RETURN, Key::Enter}, {SDL_SCANCODE_KP_ENTER, Key::Enter},
    {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_TAB, Key::Tab}, {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_LSHIFT, Key::LeftShift}, {SDL_SCANCODE_RSHIFT, Key::RightShift},
    {SDL_SCANCODE_LCTRL, Key::LeftCtrl}, {SDL_SCANCODE_RCTRL, Key::RightCtrl},
    {SDL_SCANCODE_LALT, Key::LeftAlt}, {SDL_SCANCODE_RALT, Key::RightAlt},
    {SDL_SCANCODE_LEFT, Key::LeftArrow}, {SDL_SCANCODE_RIGHT, Key::RightArrow},
    {SDL_SCANCODE_UP, Key::UpArrow}, {SDL_SCANCODE_DOWN, Key::DownArrow},
    {SDL_SCANCODE_F1, Key::F1}, {SDL_SCANCODE_F2, Key::F2}, {SDL_SCANCODE_F3, Key::F3}, {SDL_SCANCODE_F4, Key::F4},
    {SDL_SCANCODE_F5, Key::F5}, {SDL_SCANCODE_F6, Key::F6}, {SDL_SCANCODE_F7, Key::F7}, {SDL_SCANCODE_F8, Key::F8},
    {SDL_SCANCODE_F9, Key::F9}, {SDL_SCANCODE_F10, Key::F10}, {SDL_SCANCODE_F11, Key::F11}, {SDL_SCANCODE_F12, Key::F12},
    {SDL_SCANCODE_GRAVE, Key::Backquote}, {SDL_SCANCODE_MINUS, Key::Minus}, {SDL_SCANCODE_EQUALS, Key::Equals},
    {SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket}, {SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket},
    {SDL_SCANCODE_BACKSLASH, Key::Backslash}, {SDL_SCANCODE_SEMICOLON, Key::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, Key::Quote}, {SDL_SCANCODE_COMMA, Key::Comma}, {SDL_SCANCODE_PERIOD, Key::Period},
    {SDL_SCANCODE_SLASH, Key::Slash}, {SDL_SCANCODE_INSERT, Key::Insert}, {SDL_SCANCODE_DELETE, Key::Delete},
    {SDL_SCANCODE_HOME, Key::Home}, {SDL_SCANCODE_END, Key::End}, {SDL_SCANCODE_PAGEUP, Key::PageUp},
    {SDL_SCANCODE_PAGEDOWN, Key::PageDown}, {SDL_SCANCODE_CAPSLOCK, Key::CapsLock}, {SDL_SCANCODE_PAUSE, Key::Pause},
};

// Returns -1 for a scancode not in the table. Zero can't serve as the failure value because it is
// Key::A.
int keyOf(SDL_Scancode scancode)
{
    for (const auto& entry : scancodes)
        if (entry.scancode == scancode) return static_cast<int>(entry.key);
    return -1;
}

// SDL numbers the buttons left 1, middle 2, right 3, while MouseButton has left 0, right 1, middle
// 2, so the mapping is spelled out instead of computed. Extra side buttons give -1 and are dropped
// by the caller.
int buttonOf(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return static_cast<int>(MouseButton::Left);
    case SDL_BUTTON_RIGHT: return static_cast<int>(MouseButton::Right);
    case SDL_BUTTON_MIDDLE: return static_cast<int>(MouseButton::Middle);
    default: return -1;
    }
}

// The single pump shared by setEventPump and pumpEvents. As a function-local static it is
// constructed on first use, so it can be set even during static initialisation. It starts empty.
std::function<void()>& eventPump()
{
    static std::function<void()> pump;
    return pump;
}

}

// Translates one SDL event into zero, one or two posted device events. Keys, buttons, motion and
// loss of focus are queued; a change of window size is written to the devices at once.
void handleSdlEvent(const SDL_Event& event)
{
    using detail::DeviceEvent;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // While a key is held, SDL keeps sending SDL_KEYDOWN with repeat set. Dropping those
        // leaves one down event per press.
        if (event.key.repeat) return;
        int key = keyOf(event.key.keysym.scancode);
        if (key >= 0) detail::post(DeviceEvent{DeviceEvent::Kind::Key, key, event.type == SDL_KEYDOWN});
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int button = buttonOf(event.button.button);
        if (button >= 0) detail::post(DeviceEvent{DeviceEvent::Kind::MouseButton, button, event.type == SDL_MOUSEBUTTONDOWN});
        return;
    }
    case SDL_MOUSEMOTION: {
        // SDL counts y downward from the top; the input layer upward from the bottom.
        Vec2 motion(static_cast<float>(event.motion.xrel), -static_cast<float>(event.motion.yrel));
        detail::post(DeviceEvent{DeviceEvent::Kind::MouseMotion, 0, false, motion});
        // The flip uses the height known when the event is handled: in a window 720 high, SDL's y
        // of 700 becomes 20. An outdated window size would therefore shift the pointer vertically.
        float height = detail::devices().windowSize.y;
        Vec2 pointer(static_cast<float>(event.motion.x), height - static_cast<float>(event.motion.y));
        detail::post(DeviceEvent{DeviceEvent::Kind::Pointer, 0, false, pointer});
        return;
    }
    case SDL_WINDOWEVENT:
        // SDL sends this event for resizes made by the program as well as by the user, while
        // SDL_WINDOWEVENT_RESIZED covers only the latter. data1 is the new width and data2 the new
        // height.
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            setWindowSize(event.window.data1, event.window.data2);
        // Keys released while the window was away would otherwise stay held.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) detail::post(DeviceEvent{DeviceEvent::Kind::ReleaseAll});
        return;
    default: return;
    }
}

// Replaces any earlier pump. Passing an empty function removes it, and pumpEvents then does
// nothing.
void setEventPump(std::function<void()> pump) { eventPump() = std::move(pump); }

// Takes effect immediately instead of going through the queue, so mouse events handled afterwards
// are flipped with the new height. InputSystem::startup sets the first size from the
// configuration.
void setWindowSize(int width, int height)
{
    detail::devices().windowSize = Vec2(static_cast<float>(width), static_cast<float>(height));
}

namespace detail {
void pumpEvents()
{
    // Calling an empty std::function throws std::bad_function_call, so the test is needed when the
    // window feeds handleSdlEvent itself and installs no pump.
    if (eventPump()) eventPump()();
}
}

}
