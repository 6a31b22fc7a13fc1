// Program: one linked GL program (a compute kernel or a material variant) with what it declares:
// uniforms, samplers, images and storage blocks by property id, and the upload of shader values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gpu/gl.h"
#include "engine/gpu/shader_source.h"
#include "engine/gpu/shader_values.h"

namespace pel::gpu::detail {

class Program {
public:
    struct Uniform {
        int id;
        GLint location;
        GLenum type;
        // The value the shader declares (its initialiser, or zero): what the uniform gets back when
        // neither the shader's own values nor the global ones hold it.
        ShaderValue initial;
    };
    struct Resource {
        int id;
        GLint location;  // samplers and images
        GLuint unit;     // texture unit, image unit or storage binding
        GLenum type;
    };

    // Compiles and links the sections; what names the shader and kernel or variant in errors.
    // Throws GpuError with what, the stage, the driver's message and the source legend.
    Program(const ShaderSource& source, std::span<const ShaderSource::Section* const> sections,
            std::span<const std::string> defines, const std::string& what);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    GLuint id() const { return handle_.id; }
    bool live() const { return handle_.live(); }
    const std::string& what() const { return what_; }
    const std::vector<Uniform>& uniforms() const { return uniforms_; }
    const std::vector<Resource>& samplers() const { return samplers_; }
    const std::vector<Resource>& images() const { return images_; }
    const std::vector<Resource>& storageBlocks() const { return storageBlocks_; }
    // -1 when the program does not use the property as a plain uniform.
    GLint location(int propertyId) const;

    // Uploads the uniforms from own (may be null), falling back to the global values and then to the
    // declared value; skipped when neither table changed since the last upload from the same table.
    void applyUniforms(const ShaderValues* own);
    // The value a sampler, image or block reads: own first, then the global table.
    static const ShaderValue* lookup(const ShaderValues* own, int id);

private:
    void reflect();
    void upload(const Uniform& u, const ShaderValue& v) const;

    std::string what_;
    GlObject handle_;
    std::vector<Uniform> uniforms_;
    std::vector<Resource> samplers_;
    std::vector<Resource> images_;
    std::vector<Resource> storageBlocks_;
    const ShaderValues* lastOwn_ = nullptr;
    std::uint64_t lastOwnStamp_ = 0;
    std::uint64_t lastGlobalStamp_ = 0;
    bool uploaded_ = false;
};

bool isSamplerType(GLenum type);
bool isImageType(GLenum type);

}
