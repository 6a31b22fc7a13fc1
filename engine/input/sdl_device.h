// The SDL keyboard and mouse: the window hands every SDL event to handleSdlEvent (key presses,
// mouse buttons and motion, window size and focus); the input system applies them at the start
// of the next frame. A window may instead install an event pump that the input system calls
// first thing in each frame, so that the frame's own events count in that frame.
#pragma once

#include <functional>

union SDL_Event;

namespace pel::input {

void handleSdlEvent(const SDL_Event& event);
void setEventPump(std::function<void()> pump);
// The window's size in pixels, for the pointer's bottom-left origin.
void setWindowSize(int width, int height);

}
