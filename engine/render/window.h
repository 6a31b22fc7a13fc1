// The desktop window: SDL2 with an OpenGL 4.5 core context, vsync, resizable, windowed or exclusive
// full screen, and relative mouse mode for a locked cursor. Input and UI listen to its SDL events
// through addEventListener; pumpEvents hands each pending event to every listener.
#pragma once

#include <functional>
#include <string>

union SDL_Event;

namespace pel::window {

enum class WindowMode { Windowed, ExclusiveFullScreen };

struct WindowDesc {
    std::string title = "Pelagora";
    int width = 1280;
    int height = 720;
    WindowMode mode = WindowMode::Windowed;
    bool vsync = true;
};

// Opens the window and makes its GL context current; false with the reason in error.
bool open(const WindowDesc& desc, std::string& error);
void close();
bool isOpen();

// Delivers pending events to the listeners; false once the window was asked to close (the close
// button, a window-manager close, or SDL_QUIT).
bool pumpEvents();
void swapBuffers();
// The size of the drawable area in pixels.
void drawableSize(int& width, int& height);

using EventListener = std::function<void(const SDL_Event& event)>;
// Listeners stay across windows (they may be added before the window opens); the id removes one.
int addEventListener(EventListener listener);
void removeEventListener(int id);

// Locked: the mouse reports relative motion. The system's cursor is never shown: the UI draws the
// free pointer. Without a window the state
// is only remembered (headless and scripted runs).
void setCursorLocked(bool locked);
bool cursorLocked();

// Switching to exclusive full screen uses the desktop display's current mode.
void setWindowMode(WindowMode mode);
WindowMode windowMode();

}
