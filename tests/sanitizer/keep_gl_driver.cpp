// Sanitizer builds of the tests only: keeps Mesa's GL driver mapped until the process ends.
// The driver is unloaded when its display closes, and the memory its globals still point at would
// then be reported as leaked at exit, in frames of a library no longer there to name. Held here,
// that memory stays reachable, and anything the driver does lose carries its library's name.
#include <dlfcn.h>

namespace {

const bool driverKept = [] {
    // The same file the GL and EGL loaders open, so they share this handle.
    return dlopen(PELAGORA_GL_DRIVER, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) != nullptr;
}();

}
