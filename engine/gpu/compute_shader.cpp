// Compute shaders: kernels by name, shader-wide values, per-kernel bindings, dispatch; and the
// asset loader, so scenes name compute shaders like any other asset.
#include "engine/gpu/compute_shader.h"

#include "engine/gpu/detail/program.h"
#include "engine/gpu/gl.h"
#include "engine/gpu/gpu_error.h"
#include "engine/gpu/property_id.h"
#include "engine/scene/asset.h"

// Referenced from the link line so this file (and the loader below) is always linked in.
extern "C" void pelagoraLinkGpuModule() {}

namespace pel::gpu {
namespace {

// The constant exists only so that its initialiser runs at program start and registers the loader.
[[maybe_unused]] const bool loaderRegistered = [] {
    AssetLibrary::registerLoader<ComputeShader>([](const std::string& name, const std::string& path) {
        try {
            return ComputeShader::fromFile(name, path);
        } catch (const GpuError& e) {
            // Rethrown with the same message as the asset library's error type, so code that loads
            // assets need not know about GPU errors.
            throw AssetError(e.what());
        }
    });
    return true;
}();

}

// Keeps only the source. Each kernel's program is built when findKernel first asks for it.
ComputeShader::ComputeShader(ShaderSource source) : source_(std::move(source)) {}
ComputeShader::~ComputeShader() = default;

std::shared_ptr<ComputeShader> ComputeShader::fromFile(const std::string& name, const std::string& path)
{
    return std::make_shared<ComputeShader>(ShaderSource::load(name, path));
}

std::shared_ptr<ComputeShader> ComputeShader::fromSource(const std::string& name, std::string_view text)
{
    return std::make_shared<ComputeShader>(ShaderSource::parse(name, text, AssetLibrary::root() + "/shaders"));
}

int ComputeShader::propertyIdOf(std::string_view name) { return propertyId(name); }

// Looks in the source, not in the built kernels, so it can be asked before findKernel and compiles
// nothing.
bool ComputeShader::hasKernel(std::string_view kernelName) const
{
    return source_.find(SectionKind::Kernel, kernelName) != nullptr;
}

// Returns an index into kernels_, which follows the order of first requests, not the order in the
// source. The index stays valid for this shader's life, since entries are only added or rebuilt in
// place.
int ComputeShader::findKernel(std::string_view kernelName)
{
    // The quick path for a kernel already built. One whose program is no longer live falls through
    // and is compiled again.
    for (std::size_t i = 0; i < kernels_.size(); ++i)
        if (kernels_[i].name == kernelName && kernels_[i].program && kernels_[i].program->live()) return static_cast<int>(i);
    const ShaderSource::Section* section = source_.find(SectionKind::Kernel, kernelName);
    std::string what = "compute shader '" + name() + "' kernel '" + std::string(kernelName) + "'";
    if (!section) {
        std::string known;
        // The message lists the kernels that do exist, to make a misspelt name easy to spot.
        for (const std::string& k : source_.kernelNames()) known += (known.empty() ? "" : ", ") + k;
        throw GpuError("compute shader '" + name() + "' has no kernel '" + std::string(kernelName) + "' (its kernels: " +
                       (known.empty() ? "none" : known) + ")");
    }
    const ShaderSource::Section* sections[] = {section};
    // Built before kernels_ is touched, so if this throws, the list and the existing bindings stay
    // unchanged.
    auto program = std::make_unique<detail::Program>(source_, sections, std::span<const std::string>{}, what);
    for (std::size_t i = 0; i < kernels_.size(); ++i)
        if (kernels_[i].name == kernelName) {
            // Built again for a new context: same index, same bindings.
            kernels_[i].program = std::move(program);
            return static_cast<int>(i);
        }
    // Appending may move the vector's storage, so references from kernelAt must not be held across
    // a findKernel call.
    kernels_.push_back(Kernel{std::string(kernelName), std::move(program), {}});
    return static_cast<int>(kernels_.size()) - 1;
}

// Turns a caller's index into a kernel, throwing for one out of range. The operation name tells
// the reader of the message which call was at fault.
ComputeShader::Kernel& ComputeShader::kernelAt(int kernel, const char* operation)
{
    if (kernel < 0 || static_cast<std::size_t>(kernel) >= kernels_.size())
        throw GpuError("compute shader '" + name() + "': " + operation + " with kernel index " + std::to_string(kernel) +
                       ", which findKernel did not return");
    return kernels_[static_cast<std::size_t>(kernel)];
}

const ComputeShader::Kernel& ComputeShader::kernelAt(int kernel, const char* operation) const
{
    // Shares the checks of the other overload. The cast is sound because that overload only reads,
    // and the result is const again.
    return const_cast<ComputeShader*>(this)->kernelAt(kernel, operation);
}

// The number of threads in one group, as declared in the kernel. Callers divide by it and round
// up: 1000 items at 64 per group need 16 groups.
std::array<int, 3> ComputeShader::threadGroupSize(int kernel) const
{
    const Kernel& k = kernelAt(kernel, "threadGroupSize");
    GLint size[3] = {0, 0, 0};
    glGetProgramiv(k.program->id(), GL_COMPUTE_WORK_GROUP_SIZE, size);
    return {size[0], size[1], size[2]};
}

int ComputeShader::getInt(std::string_view name) const
{
    // A name that was never set gives 0, so the result cannot tell an unset value from a stored
    // zero.
    const ShaderValue* v = values_.find(propertyId(name));
    return v ? v->integer : 0;
}

float ComputeShader::getFloat(std::string_view name) const
{
    const ShaderValue* v = values_.find(propertyId(name));
    return v ? v->number : 0.0f;
}

// Looks the name up on each call. Code that binds often can fetch the id once with propertyIdOf
// and use the overload below.
void ComputeShader::setTexture(int kernel, std::string_view name, std::shared_ptr<Texture> texture, int mipLevel)
{
    setTexture(kernel, propertyId(name), std::move(texture), mipLevel);
}

// The binding belongs to this kernel alone and shares ownership of the texture. The mip level is
// not checked here but at dispatch, when the kernel uses the name as an image.
void ComputeShader::setTexture(int kernel, int id, std::shared_ptr<Texture> texture, int mipLevel)
{
    kernelAt(kernel, "setTexture").bindings.setTexture(id, std::move(texture), mipLevel);
}

void ComputeShader::setBuffer(int kernel, std::string_view name, std::shared_ptr<ComputeBuffer> buffer)
{
    setBuffer(kernel, propertyId(name), std::move(buffer));
}

// Like textures, buffers are bound per kernel, so two kernels that share one each need their own
// call.
void ComputeShader::setBuffer(int kernel, int id, std::shared_ptr<ComputeBuffer> buffer)
{
    kernelAt(kernel, "setBuffer").bindings.setBuffer(id, std::move(buffer));
}

// Walks what the compiled program declares, not what the caller has set, so every declared
// resource must have a binding, while bindings the program does not use are ignored.
void ComputeShader::bindResources(const Kernel& kernel)
{
    const detail::Program& program = *kernel.program;
    // Only builds the error; the caller throws it.
    auto missing = [&](const char* what, int id) {
        return GpuError("compute shader '" + name() + "' kernel '" + kernel.name + "': no " + what + " is bound to '" +
                        propertyName(id) + "'");
    };
    // The kernel's own binding wins and the global values are the fallback. A kernel entry of the
    // wrong kind or with a null texture counts as missing and does not fall back to the global
    // one.
    auto textureFor = [&](int id) -> const ShaderValue* {
        const ShaderValue* v = kernel.bindings.find(id);
        if (!v) v = globalValues().find(id);
        return v && v->kind == ValueKind::Texture && v->texture ? v : nullptr;
    };
    for (const auto& image : program.images()) {
        if (image.type == GL_IMAGE_BUFFER) {
            // A storage buffer's elements seen as texels.
            const ShaderValue* v = kernel.bindings.find(image.id);
            if (!v || v->kind != ValueKind::Buffer || !v->buffer) throw missing("buffer", image.id);
            // View and format both follow from the buffer's stride, so they agree.
            glBindImageTexture(image.unit, v->buffer->texelView(), 0, GL_FALSE, 0, GL_READ_WRITE, v->buffer->texelFormat());
            continue;
        }
        const ShaderValue* v = textureFor(image.id);
        if (!v) throw missing("texture", image.id);
        const Texture& t = *v->texture;
        // A texture with 5 mips accepts levels 0 to 4.
        if (v->mipLevel < 0 || v->mipLevel >= t.mipCount())
            throw GpuError("compute shader '" + name() + "' kernel '" + kernel.name + "': '" + propertyName(image.id) +
                           "' is bound at mip level " + std::to_string(v->mipLevel) + " of texture '" + t.name() + "', which has " +
                           std::to_string(t.mipCount()));
        // An image unit sees just this one level, so a kernel can read one mip and write another
        // through two names.
        glBindImageTexture(image.unit, t.glName(), v->mipLevel, GL_FALSE, 0, GL_READ_WRITE, glInternalFormat(t.format()));
    }
    for (const auto& sampler : program.samplers()) {
        const ShaderValue* v = textureFor(sampler.id);
        if (!v) throw missing("texture", sampler.id);
        // A sampler gets the whole texture with its mip chain; the binding's mip level plays no
        // part.
        glBindTextureUnit(sampler.unit, v->texture->glName());
    }
    for (const auto& block : program.storageBlocks()) {
        const ShaderValue* v = kernel.bindings.find(block.id);
        if (!v || v->kind != ValueKind::Buffer || !v->buffer) throw missing("buffer", block.id);
        // The unit is the binding point recorded for the block, and the whole buffer is bound to
        // it.
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, block.unit, v->buffer->glName());
    }
}

void ComputeShader::dispatch(int kernel, int groupsX, int groupsY, int groupsZ)
{
    // The checks below run before any GL state changes, so a bad index, context or count leaves
    // the current program in place.
    Kernel& k = kernelAt(kernel, "dispatch");
    // The index is still good after a context change. Calling findKernel with the same name
    // rebuilds the program at that index and keeps its bindings.
    if (!k.program->live())
        throw GpuError("compute shader '" + name() + "' kernel '" + k.name + "' was built in another GL context; call findKernel again");
    // Zero passes, and GL then runs no groups. A negative count would become a huge unsigned
    // number in the casts below.
    if (groupsX < 0 || groupsY < 0 || groupsZ < 0)
        throw GpuError("compute shader '" + name() + "' kernel '" + k.name + "': negative group count");
    // Called before the resources are bound, so it also sees a dispatch that then throws for a
    // missing binding.
    if (onDispatch) onDispatch(kernel, groupsX, groupsY, groupsZ);
    glUseProgram(k.program->id());
    // The values are shared by all kernels of this shader and are handed over at each dispatch, so
    // a change made between two dispatches reaches the second.
    k.program->applyUniforms(&values_);
    bindResources(k);
    // Counts are groups, not threads: 64 x 64 groups of 8 x 8 threads cover 512 x 512 texels.
    glDispatchCompute(static_cast<GLuint>(groupsX), static_cast<GLuint>(groupsY), static_cast<GLuint>(groupsZ));
    // Every later reader (another kernel, a copy, a mip generation, a draw, a readback) sees the writes.
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
}

}
