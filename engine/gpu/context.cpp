// Context bookkeeping, limits and the GL debug-output callback that writes to the log.
#include "engine/gpu/context.h"

#include <cstdio>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/gpu/gl.h"

namespace pel::gpu {
namespace {

// Remembers which GL context is current, along with the renderer name, anisotropy and software
// flag read from GL. setCurrentContext drives this: an id it has not seen before runs initialise,
// which queries GL and stores the results at file level. The getters then answer from those stored
// values without calling GL. Id 0 means no context.
std::uint32_t current = 0;
std::uint32_t lastId = 0;
std::set<std::uint32_t> initialised;
float anisotropy = 1;
std::string renderer;
bool software = false;

#ifndef NDEBUG
const char* typeName(GLenum type)
{
    switch (type) {
    case GL_DEBUG_TYPE_ERROR: return "error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: return "deprecated";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: return "undefined behaviour";
    case GL_DEBUG_TYPE_PORTABILITY: return "portability";
    case GL_DEBUG_TYPE_PERFORMANCE: return "performance";
    default: return "message";
    }
}

void GLAPIENTRY debugMessage(GLenum source, GLenum type, GLuint /*id*/, GLenum severity, GLsizei length,
                             const GLchar* message, const void* /*user*/)
{
    // Compile and link failures reach the log through GpuError, with the shader's name.
    if (severity == GL_DEBUG_SEVERITY_NOTIFICATION || source == GL_DEBUG_SOURCE_SHADER_COMPILER) return;
    logLine("GL ", typeName(type), ": ", std::string(message, length > 0 ? static_cast<std::size_t>(length) : 0));
}
#endif

void initialise()
{
    // glGetString returns null on failure, and a std::string cannot be built from null.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    renderer = name ? name : "";
    software = isSoftwareRendererName(renderer);
    if (epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &anisotropy);
    else
        anisotropy = 1;
#ifndef NDEBUG
    // Debug output is core since GL 4.3, which epoxy reports as 43; older contexts need the
    // extension.
    if (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug")) {
        glEnable(GL_DEBUG_OUTPUT);
        // Synchronous, so a logged error sits next to the call that raised it.
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(debugMessage, nullptr);
    }
#endif
}

}

std::uint32_t currentContextId() { return current; }
bool hasContext() { return current != 0; }
float maxAnisotropy() { return anisotropy; }
const std::string& rendererName() { return renderer; }
bool isSoftwareRenderer() { return software; }

// Mesa's software rasterisers (llvmpipe, softpipe, the classic swrast) and SwiftShader.
bool isSoftwareRendererName(std::string_view name)
{
    for (std::string_view mark : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"})
        if (name.find(mark) != std::string_view::npos) return true;
    return false;
}

float anisotropyLimit() { return software ? 1.0f : anisotropy; }

void checkGlErrors(const char* where)
{
    if (!current) return;
    // Several flags can be raised at once and each glGetError call returns and clears one, so this
    // loops until none is left.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", e);
        logLine("GL error ", code, " in ", where);
    }
}

namespace detail {

std::uint32_t newContextId() { return ++lastId; }

void setCurrentContext(std::uint32_t id)
{
    current = id;
    // The platform must already have made the context current, because initialise calls GL. insert
    // reports true once per id: the sequence 1, 0, 1 initialises only at the first step.
    if (id && initialised.insert(id).second) initialise();
}

}

}
