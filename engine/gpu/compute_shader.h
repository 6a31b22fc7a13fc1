// ComputeShader: a GLSL file holding several compute kernels, each found by its name (see
// shader_source.h for the file layout). Values set on the shader apply to all its kernels; textures
// and buffers are bound per kernel. Loading only reads the file; a kernel's program is built when
// findKernel first names it, so assets load without a GL context.
//
//   auto fft = AssetLibrary::load<gpu::ComputeShader>("shaders/fft.compute.glsl");
//   int scale = fft->findKernel("Scale");            // GpuError naming shader and kernel if unknown
//   fft->setInt("Size", 256);                        // every kernel sees it
//   fft->setTexture(scale, "Buffer0", texture);      // this kernel only
//   fft->dispatch(scale, 32, 32, 1);                 // queued; a barrier follows each dispatch
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/gpu/compute_buffer.h"
#include "engine/gpu/shader_source.h"
#include "engine/gpu/shader_values.h"
#include "engine/gpu/texture.h"

namespace pel::gpu {

namespace detail {
class Program;
}

class ComputeShader {
public:
    explicit ComputeShader(ShaderSource source);
    ~ComputeShader();
    ComputeShader(const ComputeShader&) = delete;
    ComputeShader& operator=(const ComputeShader&) = delete;

    // Reads a file (throws GpuError on a bad file or include); no GL needed.
    static std::shared_ptr<ComputeShader> fromFile(const std::string& name, const std::string& path);
    static std::shared_ptr<ComputeShader> fromSource(const std::string& name, std::string_view text);

    const std::string& name() const { return source_.name(); }
    bool hasKernel(std::string_view kernelName) const;
    std::vector<std::string> kernelNames() const { return source_.kernelNames(); }

    // The kernel's index; builds its program on first call (needs a context). Throws GpuError naming
    // the shader and kernel when there is no such kernel or it does not compile.
    int findKernel(std::string_view kernelName);
    // The name of a kernel index that findKernel returned.
    const std::string& kernelName(int kernel) const { return kernelAt(kernel, "kernelName").name; }
    // The local group size the kernel declares.
    std::array<int, 3> threadGroupSize(int kernel) const;

    // Shader-wide values, seen by every kernel of this shader.
    void setFloat(std::string_view name, float value) { values_.setFloat(propertyIdOf(name), value); }
    void setFloat(int id, float value) { values_.setFloat(id, value); }
    void setInt(std::string_view name, int value) { values_.setInt(propertyIdOf(name), value); }
    void setInt(int id, int value) { values_.setInt(id, value); }
    void setBool(std::string_view name, bool value) { values_.setInt(propertyIdOf(name), value ? 1 : 0); }
    void setBool(int id, bool value) { values_.setInt(id, value ? 1 : 0); }
    void setVector(std::string_view name, const Vec4& value) { values_.setVector(propertyIdOf(name), value); }
    void setVector(int id, const Vec4& value) { values_.setVector(id, value); }
    void setMatrix(std::string_view name, const Mat4& value) { values_.setMatrix(propertyIdOf(name), value); }
    void setMatrix(int id, const Mat4& value) { values_.setMatrix(id, value); }
    // Reads back what was set (0 when never set): for tests and tools.
    int getInt(std::string_view name) const;
    float getFloat(std::string_view name) const;
    const ShaderValues& values() const { return values_; }

    // Per-kernel bindings: an image (`image2D`, written or read at mipLevel), a sampler
    // (`sampler2D`), or a buffer, as a storage block (`buffer Name { ... }`) or as an image buffer
    // (`imageBuffer`, its elements as texels), matched by name. Names the kernel does not use are
    // kept and ignored.
    void setTexture(int kernel, std::string_view name, std::shared_ptr<Texture> texture, int mipLevel = 0);
    void setTexture(int kernel, int id, std::shared_ptr<Texture> texture, int mipLevel = 0);
    void setBuffer(int kernel, std::string_view name, std::shared_ptr<ComputeBuffer> buffer);
    void setBuffer(int kernel, int id, std::shared_ptr<ComputeBuffer> buffer);

    // Queues the kernel over groupsX x groupsY x groupsZ thread groups, then a memory barrier so the
    // next dispatch, copy, draw or readback sees what it wrote. Throws GpuError for a kernel index
    // that findKernel did not return or a texture, image or buffer the kernel reads but nothing binds.
    void dispatch(int kernel, int groupsX, int groupsY, int groupsZ);

    // Called before every dispatch (tests record the shader-wide values each one ran with).
    std::function<void(int kernel, int groupsX, int groupsY, int groupsZ)> onDispatch;

private:
    struct Kernel {
        std::string name;
        std::unique_ptr<detail::Program> program;
        ShaderValues bindings;
    };
    static int propertyIdOf(std::string_view name);
    Kernel& kernelAt(int kernel, const char* operation);
    const Kernel& kernelAt(int kernel, const char* operation) const;
    void bindResources(const Kernel& kernel);

    ShaderSource source_;
    ShaderValues values_;
    std::vector<Kernel> kernels_;
};

}
