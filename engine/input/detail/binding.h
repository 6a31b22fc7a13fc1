// A binding of an action: one control (a key, a mouse button, the mouse delta, the pointer) or a
// 2D composite of four, with a scale; and the control paths of binding files.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/detail/devices.h"

namespace pel::input::detail {

struct Binding {
    bool composite = false;
    Control control;
    // Composite parts: up, down, left, right.
    std::array<Control, 4> parts{};
    float scale = 1;
    // As the action's full text shows it: "/Keyboard/w" or "/Keyboard/w,/Keyboard/s,...".
    std::string text;

    bool uses(const Control& c) const;
    Vec2 value() const;
};

// "/Keyboard/rightArrow", "/Mouse/leftButton", "/Mouse/delta", "/Mouse/position" (device and
// control names ignore case). On failure, the reason in error.
std::optional<Control> parseControl(std::string_view path, std::string& error);
// The path in its usual spelling.
std::string controlPath(const Control& control);

}
