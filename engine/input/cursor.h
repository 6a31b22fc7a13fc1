// The cursor: locked (hidden, held in the window's middle, the mouse only moves the view) or free.
// The window installs a handler that does the locking on the platform.
#pragma once

#include <functional>

namespace pel {

class Cursor {
public:
    static void lock() { setLocked(true); }
    static void free() { setLocked(false); }
    static void setLocked(bool locked);
    static bool isLocked();
    // Called with the new state on every change (and once at once with the current one).
    static void setLockHandler(std::function<void(bool locked)> handler);
};

}
