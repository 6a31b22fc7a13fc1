// The scripted device: what automation scripts press and move. Its events take the same path as
// the SDL device's and reach the same actions, at the start of the next frame.
//
// Key names are those of key.h (a..z, 0..9, space, enter, escape, tab, leftShift, leftArrow,
// rightArrow, upArrow, downArrow, f1..f12, ...; letter case ignored). Mouse motion is in pixels,
// dx to the right and dy upward; the pointer is in pixels from the window's bottom-left corner.
#pragma once

#include <string>
#include <string_view>

namespace pel::input {

// False, with the reason in error, for an unknown key name.
bool scriptKey(std::string_view keyName, bool down, std::string& error);
void scriptMouseMove(float dx, float dy);
// button: "left", "right" or "middle".
bool scriptMouseButton(std::string_view button, bool down, std::string& error);
void scriptPointer(float x, float y);
// The pointer moved to (x, y) the way a real mouse moves it: with the motion from where it was.
void scriptPointerMove(float x, float y);

}
