// SDL2 window, GL context, event listeners, cursor lock and window mode.
#include "engine/render/window.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/gpu/context.h"
#include "engine/gpu/headless_context.h"

namespace pel::window {
namespace {

// Runs the single SDL window and its GL context from one shared State. open() creates both and
// close() destroys them, while the listeners, their ids and the cursor lock outlive each window.
// pumpEvents() passes each polled event to the listeners in the order they were added. Most calls
// do nothing or just remember a setting while there is no window, which lets them run before
// open() and after close().
struct State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::uint32_t contextId = 0;
    std::vector<std::pair<int, EventListener>> listeners;
    int nextListener = 1;
    bool cursorLocked = false;
    WindowMode mode = WindowMode::Windowed;
};

State& state()
{
    static State s;
    return s;
}

}

bool open(const WindowDesc& desc, std::string& error)
{
    State& s = state();
    if (s.window) return true;
    gpu::HeadlessContext::releaseCurrent();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#ifndef NDEBUG
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
#endif
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.mode == WindowMode::ExclusiveFullScreen) flags |= SDL_WINDOW_FULLSCREEN;
    s.window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desc.width, desc.height, flags);
    // Each failure undoes the steps before it, leaving s.window null so that open() can be tried
    // again.
    if (!s.window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        error = std::string("cannot create an OpenGL 4.5 core context: ") + SDL_GetError();
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // Late swaps tear rather than stall when the frame misses vsync, where the driver allows it.
    if (desc.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!desc.vsync) SDL_GL_SetSwapInterval(0);
    // Each opened context gets a new id, recorded as current to match the GL context that
    // SDL_GL_CreateContext has just made current.
    s.contextId = gpu::detail::newContextId();
    gpu::detail::setCurrentContext(s.contextId);
    s.mode = desc.mode;
    // Applies a lock requested before the window existed or kept from an earlier one.
    SDL_SetRelativeMouseMode(s.cursorLocked ? SDL_TRUE : SDL_FALSE);
    // The UI draws the free pointer into the picture itself (screenshots show it as well).
    SDL_ShowCursor(SDL_DISABLE);
    return true;
}

void close()
{
    State& s = state();
    if (!s.window) return;
    // Clears the recorded context only if it is still this window's, so another one made current
    // since then stays recorded.
    if (gpu::currentContextId() == s.contextId) gpu::detail::setCurrentContext(0);
    SDL_GL_MakeCurrent(s.window, nullptr);
    SDL_GL_DeleteContext(s.context);
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    s.context = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool isOpen() { return state().window != nullptr; }

bool pumpEvents()
{
    State& s = state();
    // Without a window there is nothing to close, so the caller is told to keep running.
    if (!s.window) return true;
    bool keepOpen = true;
    SDL_Event event;
    // A close request does not end the loop: the events queued behind it still reach the
    // listeners. A listener must not add or remove listeners from inside its call, because the
    // inner loop is iterating over that vector.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) keepOpen = false;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) keepOpen = false;
        for (auto& [id, listener] : s.listeners) listener(event);
    }
    return keepOpen;
}

void swapBuffers()
{
    if (State& s = state(); s.window) SDL_GL_SwapWindow(s.window);
}

void drawableSize(int& width, int& height)
{
    State& s = state();
    // Both sizes are 0 without a window, so callers must allow for an empty area.
    width = height = 0;
    if (s.window) SDL_GL_GetDrawableSize(s.window, &width, &height);
}

int addEventListener(EventListener listener)
{
    State& s = state();
    s.listeners.emplace_back(s.nextListener, std::move(listener));
    // Ids start at 1 and only count up, so a removed listener's id is not handed out again;
    // removing an unknown id changes nothing.
    return s.nextListener++;
}

void removeEventListener(int id)
{
    auto& list = state().listeners;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& l) { return l.first == id; }), list.end());
}

void setCursorLocked(bool locked)
{
    State& s = state();
    s.cursorLocked = locked;
    if (s.window) SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
}

bool cursorLocked() { return state().cursorLocked; }

void setWindowMode(WindowMode mode)
{
    State& s = state();
    // Stored before the switch is tried, so windowMode() reports the mode last asked for, even if
    // SDL refuses it. A later open() overwrites it with desc.mode.
    s.mode = mode;
    if (!s.window) return;
    if (SDL_SetWindowFullscreen(s.window, mode == WindowMode::ExclusiveFullScreen ? SDL_WINDOW_FULLSCREEN : 0) != 0)
        logLine("cannot change the window mode: ", SDL_GetError());
}

WindowMode windowMode() { return state().mode; }

}
