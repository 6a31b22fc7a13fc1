// Keyboard polling: whether a key is held, or went down or up during this frame.
#pragma once

#include "engine/input/key.h"

namespace pel {

class Keyboard {
public:
    static bool isPressed(Key key);
    // Also true for a key pressed and released again within the frame.
    static bool wasPressedThisFrame(Key key);
    static bool wasReleasedThisFrame(Key key);
};

}
