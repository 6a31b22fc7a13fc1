// Sanitizer builds only (the program and the test runner): keeps Mesa's GL driver mapped until the
// process ends. The driver is unloaded when its display closes (a window's GL library is let go at
// once); the leak check at exit then finds the memory its globals still point at unreferenced, in
// frames of a library no longer there to name. Held here, that memory stays reachable, and anything
// the driver does lose carries its library's name.
#include <dlfcn.h>

namespace {

const bool driverKept = [] {
    // The same file the GL and EGL loaders open, so they share this handle.
    return dlopen(PELAGORA_GL_DRIVER, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) != nullptr;
}();

}
