// EGL surfaceless context creation.
#include "engine/gpu/headless_context.h"

#include <epoxy/egl.h>

#include <cstdio>
#include <string>

#include "engine/gpu/context.h"
#include "engine/gpu/gpu_error.h"

namespace pel::gpu {
namespace {

// Creates an OpenGL context through EGL with no window or surface, and keeps the engine's record
// of the current context in step with EGL's. The constructor opens the display, creates the
// context, takes an id and calls makeCurrent; shared does this once and makes that context current
// again when needed. Failed steps throw with the text built here, which must come straight after
// the failing call because eglGetError reports only the latest one.
std::string eglReason(const char* step)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string("headless GL context: ") + step + " failed (EGL error " + code + ")";
}

}

HeadlessContext::HeadlessContext()
{
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) throw GpuError("headless GL context: EGL has no eglGetPlatformDisplayEXT");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) throw GpuError(eglReason("opening the surfaceless display"));
    if (!eglInitialize(display, nullptr, nullptr)) throw GpuError(eglReason("eglInitialize"));
    // EGL creates contexts for the bound API, which is OpenGL ES by default.
    if (!eglBindAPI(EGL_OPENGL_API)) throw GpuError(eglReason("binding the OpenGL API"));
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
#ifndef NDEBUG
                                 EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE,
#endif
                                 EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) throw GpuError(eglReason("creating a GL 4.5 core context"));
    display_ = display;
    context_ = context;
    // makeCurrent records id_, so the id must be set first.
    id_ = detail::newContextId();
    makeCurrent();
}

HeadlessContext::~HeadlessContext()
{
    // Another context that is current stays untouched. If this one is, it is unbound first, since
    // EGL delays destroying a current context, and id 0 stops GlObject treating its names as live.
    if (currentContextId() == id_) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        detail::setCurrentContext(0);
    }
    eglDestroyContext(display_, context_);
}

void HeadlessContext::makeCurrent()
{
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) throw GpuError(eglReason("eglMakeCurrent"));
    // Comes after the EGL call because the first use of an id queries GL; if EGL fails, the record
    // stays unchanged.
    detail::setCurrentContext(id_);
}

void HeadlessContext::releaseCurrent()
{
    EGLDisplay display = eglGetCurrentDisplay();
    if (display == EGL_NO_DISPLAY) return;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    detail::setCurrentContext(0);
}

HeadlessContext& HeadlessContext::shared()
{
    // Never destroyed: GL objects held by cached assets may still be released at exit.
    static HeadlessContext* context = new HeadlessContext();
    // The constructor already makes the context current, so this matters on later calls, after
    // another context or none became current.
    if (currentContextId() != context->id()) context->makeCurrent();
    return *context;
}

}
