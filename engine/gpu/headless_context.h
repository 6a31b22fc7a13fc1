// HeadlessContext: an OpenGL 4.5 core context on EGL's surfaceless platform (Mesa), with no window
// and no X server. Headless runs draw into offscreen framebuffers; tests create one once.
#pragma once

#include <cstdint>

namespace pel::gpu {

class HeadlessContext {
public:
    // Opens the display and the context and makes it current. Throws GpuError with EGL's reason.
    HeadlessContext();
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    void makeCurrent();
    std::uint32_t id() const { return id_; }

    // One context for the whole process, created on the first call and made current on every call.
    static HeadlessContext& shared();
    // Leaves no EGL context current on this thread (before another API's context, such as the
    // window's, is made current).
    static void releaseCurrent();

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
    std::uint32_t id_ = 0;
};

}
