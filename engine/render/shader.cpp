// Material shaders: the loader, keyword masks and the variant cache.
#include "engine/render/shader.h"

#include "engine/core/log.h"
#include "engine/gpu/detail/program.h"
#include "engine/gpu/gpu_error.h"
#include "engine/scene/asset.h"

namespace pel {
namespace {

// Registers the Shader loader with AssetLibrary during static initialisation and turns sets of
// keywords into compiled programs. A keyword's index in the declared list is its bit in a 64-bit
// mask, which is also the key into variants_. variant() looks the mask up and compiles on a miss,
// throwing on failure; tryVariant() wraps it and records the failure in the same list, so a broken
// mask is not compiled again on each call.
[[maybe_unused]] const bool loaderRegistered = [] {
    AssetLibrary::registerLoader<Shader>(&Shader::load);
    return true;
}();

void requireStages(const gpu::ShaderSource& source)
{
    if (!source.find(gpu::SectionKind::Vertex) || !source.find(gpu::SectionKind::Fragment))
        throw gpu::GpuError("shader '" + source.name() + "': needs a #pragma vertex and a #pragma fragment section");
    // Each keyword takes one bit of a std::uint64_t, so index 63 is the last one that can be
    // shifted into place.
    if (source.keywords().size() > 64) throw gpu::GpuError("shader '" + source.name() + "': more than 64 keywords");
}

}

Shader::Shader(gpu::ShaderSource source) : source_(std::move(source)) { requireStages(source_); }
Shader::~Shader() = default;

std::shared_ptr<Shader> Shader::load(const std::string& name, const std::string& path)
{
    // Parsing and the constructor's stage check report GpuError; it becomes AssetError here, while
    // fromSource lets GpuError through.
    try {
        return std::make_shared<Shader>(gpu::ShaderSource::load(name, path));
    } catch (const gpu::GpuError& e) {
        throw AssetError(e.what());
    }
}

std::shared_ptr<Shader> Shader::fromSource(const std::string& name, std::string_view text)
{
    return std::make_shared<Shader>(gpu::ShaderSource::parse(name, text, AssetLibrary::root() + "/shaders"));
}

std::string Shader::assetName(const std::string& shaderName)
{
    if (shaderName.find('/') != std::string::npos || shaderName.ends_with(".glsl")) return shaderName;
    return "shaders/" + shaderName + ".glsl";
}

std::uint64_t Shader::keywordMask(const std::vector<std::string>& enabled) const
{
    std::uint64_t mask = 0;
    for (const std::string& k : enabled) mask |= keywordBit(k);
    return mask;
}

std::uint64_t Shader::keywordBit(std::string_view keyword) const
{
    const auto& declared = keywords();
    for (std::size_t i = 0; i < declared.size(); ++i)
        if (declared[i] == keyword) return std::uint64_t{1} << i;
    return 0;
}

std::string Shader::variantName(std::uint64_t mask) const
{
    std::string out;
    const auto& declared = keywords();
    // With declared keywords A, B and C, mask 5 (bits 0 and 2) gives "[A C]".
    for (std::size_t i = 0; i < declared.size(); ++i)
        if (mask & (std::uint64_t{1} << i)) out += (out.empty() ? "" : " ") + declared[i];
    return "[" + (out.empty() ? std::string("no keywords") : out) + "]";
}

gpu::detail::Program& Shader::variant(std::uint64_t mask)
{
    // A cached program counts only while it is live; otherwise it is built anew and replaces the
    // old one in its entry, which ends references to the former program.
    for (Variant& v : variants_)
        if (v.mask == mask && v.program && v.program->live()) return *v.program;
    std::vector<std::string> defines;
    const auto& declared = keywords();
    for (std::size_t i = 0; i < declared.size(); ++i)
        if (mask & (std::uint64_t{1} << i)) defines.push_back(declared[i]);
    const gpu::ShaderSource::Section* sections[] = {source_.find(gpu::SectionKind::Vertex), source_.find(gpu::SectionKind::Fragment)};
    auto program = std::make_unique<gpu::detail::Program>(source_, sections, defines,
                                                          "shader '" + name() + "' variant " + variantName(mask));
    for (Variant& v : variants_)
        if (v.mask == mask) {
            v.program = std::move(program);
            v.failed = false;
            return *v.program;
        }
    // Programs are held by unique_ptr, so growth of the vector leaves references returned earlier
    // valid.
    variants_.push_back({mask, std::move(program), false});
    return *variants_.back().program;
}

gpu::detail::Program* Shader::tryVariant(std::uint64_t mask)
{
    for (Variant& v : variants_)
        if (v.mask == mask) {
            if (v.failed) return nullptr;
            if (v.program && v.program->live()) return v.program.get();
        }
    try {
        return &variant(mask);
    } catch (const gpu::GpuError& e) {
        logLine(e.what());
        // The mask already has an entry when its program stopped being live and the rebuild threw.
        // Marking that entry keeps one per mask; a later successful variant() call clears the
        // mark.
        for (Variant& v : variants_)
            if (v.mask == mask) {
                v.failed = true;
                return nullptr;
            }
        variants_.push_back({mask, nullptr, true});
        return nullptr;
    }
}

}
