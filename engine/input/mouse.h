// Mouse polling: buttons, this frame's motion, the pointer, and the "Mouse X" / "Mouse Y" axes.
#pragma once

#include <string_view>

#include "engine/core/math.h"
#include "engine/input/key.h"

namespace pel {

class Mouse {
public:
    static bool isPressed(MouseButton button);
    static bool wasPressedThisFrame(MouseButton button);
    static bool wasReleasedThisFrame(MouseButton button);
    // This frame's motion in pixels, x right and y up.
    static Vec2 delta();
    // Pixels from the window's bottom-left corner; the window's middle while the cursor is locked.
    static Vec2 position();
    static Vec2 windowSize();
    // "Mouse X" and "Mouse Y": this frame's motion times axisSensitivity. Another name reads 0 and
    // is reported once.
    static float axis(std::string_view name);
    static constexpr float axisSensitivity = 0.1f;
};

}
