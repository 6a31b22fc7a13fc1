// Which GL context is current on the frame thread, the limits read from it, and the GL debug
// output that goes to the log in debug builds. Contexts are made by HeadlessContext or the window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pel::gpu {

// Identifies the current context; 0 when none is current.
std::uint32_t currentContextId();
bool hasContext();
// Largest anisotropic filtering level of the current context (1 when unsupported).
float maxAnisotropy();
// The level textures get at most: maxAnisotropy(), except 1 on a software renderer, whose
// anisotropic filter can take seconds to minutes for one draw of a thin or distant face.
float anisotropyLimit();
// GL_RENDERER of the current context, and whether it names a software rasteriser.
const std::string& rendererName();
bool isSoftwareRenderer();
bool isSoftwareRendererName(std::string_view name);
// Logs (and clears) every GL error flag raised since the last check, naming where.
void checkGlErrors(const char* where);

namespace detail {
// A new context id, for a context that is about to be made current.
std::uint32_t newContextId();
// Marks the context current (0: none); the first time for an id, sets up its debug output.
void setCurrentContext(std::uint32_t id);
}

}
