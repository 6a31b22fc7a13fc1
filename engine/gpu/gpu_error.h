// GpuError: a shader that does not compile or link, an unknown kernel, a missing binding, or GPU
// work asked for without a context. The message names the shader, kernel or variant.
#pragma once

#include <stdexcept>
#include <string>

namespace pel::gpu {

class GpuError : public std::runtime_error {
public:
    explicit GpuError(const std::string& what) : std::runtime_error(what) {}
};

// Throws GpuError naming what needed the context when none is current.
void requireContext(const char* what);

}
