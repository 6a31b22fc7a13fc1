// Shader: a material shader file with a vertex and a fragment section (see engine/gpu/
// shader_source.h) and the keywords it declares with `#pragma keywords`. Each combination of
// enabled keywords is one variant, compiled on first use with those keywords #defined. Materials
// name shaders as "lit" (assets/shaders/lit.glsl) or by an asset path ending in ".glsl".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gpu/shader_source.h"

namespace pel {

namespace gpu::detail {
class Program;
}

class Shader {
public:
    explicit Shader(gpu::ShaderSource source);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Throws AssetError for a bad file, an include that is missing or a missing stage.
    static std::shared_ptr<Shader> load(const std::string& name, const std::string& path);
    static std::shared_ptr<Shader> fromSource(const std::string& name, std::string_view text);
    // "lit" -> "shaders/lit.glsl"; names with a '/' or ending in ".glsl" are asset paths already.
    static std::string assetName(const std::string& shaderName);

    const std::string& name() const { return source_.name(); }
    const std::vector<std::string>& keywords() const { return source_.keywords(); }
    // Declared with `#pragma vertex_tinted` (engine/gpu/shader_source.h).
    bool vertexTinted() const { return source_.vertexTinted(); }
    // Bit i set: keywords()[i] is among enabled. Keywords the shader does not declare are ignored.
    std::uint64_t keywordMask(const std::vector<std::string>& enabled) const;
    // The bit of one keyword; 0 when the shader does not declare it.
    std::uint64_t keywordBit(std::string_view keyword) const;
    // "[_EMISSION]", "[CLOSE MID]", "[no keywords]"
    std::string variantName(std::uint64_t mask) const;

    // The variant, built on first use. Throws GpuError naming the shader, the variant, the stage and
    // the driver's message.
    gpu::detail::Program& variant(std::uint64_t mask);
    // As variant(), but a variant that failed is logged once and then null.
    gpu::detail::Program* tryVariant(std::uint64_t mask);

private:
    struct Variant {
        std::uint64_t mask;
        std::unique_ptr<gpu::detail::Program> program;
        bool failed = false;
    };
    gpu::ShaderSource source_;
    std::vector<Variant> variants_;
};

}
