// Storage textures: the wave simulation's texture description and mip chains regenerated on request.
#include <gtest/gtest.h>

#include "engine/gpu/compute_shader.h"
#include "engine/gpu/context.h"
#include "engine/gpu/gl.h"
#include "engine/gpu/gpu_error.h"
#include "gpu_test.h"

namespace pel::gpu {
namespace {

using test::GpuTest;
using test::readBack;

// These tests cover storage textures: their format and sampler state, mip generation, writes to a
// chosen level, resizing and copying. Most of them fill a texture with a small compute kernel, run
// the operation under test and compare a readback with values worked out by hand. Kernels write
// only the level they are bound to, so the other levels change only through generateMips or
// resize. Expected numbers follow from the texel coordinates or uniforms that the kernel stores.
TEST_F(GpuTest, StorageTextureHasTheSimulationsSampling)
{
    auto texture = createStorageTexture(256, TextureFormat::RG32F, true, "spectrum");
    // 256 is 2 to the power 8, so halving down to 1 gives 8 + 1 = 9 levels; without a chain only
    // the base exists.
    EXPECT_EQ(texture->mipCount(), 9);
    EXPECT_EQ(createStorageTexture(256, TextureFormat::RGBA32F, false)->mipCount(), 1);
    GLuint name = texture->glName();
    GLint format = 0, wrapS = 0, wrapT = 0, minFilter = 0, magFilter = 0;
    GLfloat anisotropy = 0;
    glGetTextureLevelParameteriv(name, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTextureParameteriv(name, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTextureParameteriv(name, GL_TEXTURE_WRAP_T, &wrapT);
    glGetTextureParameteriv(name, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTextureParameteriv(name, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTextureParameterfv(name, GL_TEXTURE_MAX_ANISOTROPY, &anisotropy);
    EXPECT_EQ(format, GL_RG32F);
    EXPECT_EQ(wrapS, GL_REPEAT);
    EXPECT_EQ(wrapT, GL_REPEAT);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    // The requested level of 6 is capped by anisotropyLimit(): a limit of 16 gives 6, a limit of 1
    // gives 1.
    EXPECT_EQ(anisotropy, std::min(6.0f, anisotropyLimit()));
    // Level 6 wherever the GPU offers it, but never on a software rasteriser.
    EXPECT_EQ(anisotropyLimit(), isSoftwareRenderer() ? 1.0f : maxAnisotropy());
}

// This is a plain TEST without the GPU fixture, since the check works on the name alone. The AMD
// entry mentions LLVM as well, so finding "LLVM" in a name is not enough to call it software.
TEST(RendererNameTest, SoftwareRasterisersAreKnownByName)
{
    struct Case {
        const char* name;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isSoftwareRendererName(c.name), c.software) << c.name;
}

TEST_F(GpuTest, RegeneratedMipChainAveragesTheBase)
{
    auto shader = ComputeShader::fromSource("test/mips", R"(
layout(rgba32f) uniform image2D Target;
uniform float Offset;
#pragma kernel Write
layout(local_size_x = 8, local_size_y = 8) in;
void main()
{
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    imageStore(Target, p, vec4(p.x, p.y * 2.0, (p.x + p.y) % 3, Offset));
}
)");
    int kernel = shader->findKernel("Write");
    auto texture = createStorageTexture(8, TextureFormat::RGBA32F, true, "turbulence");
    ASSERT_EQ(texture->mipCount(), 4);
    shader->setTexture(kernel, "Target", texture);
    shader->setFloat("Offset", 5.0f);
    // One 8 x 8 group covers the whole 8 x 8 base level. The mips have to be generated after this
    // write, because they are averaged from it.
    shader->dispatch(kernel, 1, 1, 1);
    texture->generateMips();

    auto base = readBack(*texture, 0);
    auto top = readBack(*texture, 3);
    ASSERT_FALSE(top.hasError);
    ASSERT_EQ(top.width, 1);
    ASSERT_EQ(top.height, 1);
    float mean[4] = {};
    // The floats are interleaved by channel, so i % 4 picks the channel, and dividing by the 64
    // texels while summing gives the mean directly.
    for (std::size_t i = 0; i < base.data.size(); ++i) mean[i % 4] += base.data[i] / 64.0f;
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(top.data[static_cast<std::size_t>(c)], mean[c], 1e-5f) << "channel " << c;
    // Channel 0 holds x from 0 to 7, with mean 28 / 8 = 3.5. Channel 1 holds 2y, so its mean is 7.
    EXPECT_NEAR(top.data[0], 3.5f, 1e-5f);
    EXPECT_NEAR(top.data[1], 7.0f, 1e-5f);

    // Level 1 texel (0, 0) is the mean of base texels (0..1, 0..1).
    auto level1 = readBack(*texture, 1);
    ASSERT_EQ(level1.width, 4);
    // The four base texels have x values 0, 1, 0, 1 with mean 0.5, and 2y values 0, 0, 2, 2 with
    // mean 1.
    EXPECT_NEAR(level1.data[0], 0.5f, 1e-6f);
    EXPECT_NEAR(level1.data[1], 1.0f, 1e-6f);

    // A kernel writing the base again leaves the chain stale until the next regeneration.
    shader->setFloat("Offset", -3.0f);
    shader->dispatch(kernel, 1, 1, 1);
    // Channel 3 is the same Offset in every texel, so its average is the Offset itself: the top
    // level still shows 5 from the first pass although the base already holds -3.
    EXPECT_NEAR(readBack(*texture, 3).data[3], 5.0f, 1e-5f);
    texture->generateMips();
    EXPECT_NEAR(readBack(*texture, 3).data[3], -3.0f, 1e-5f);
}

// A kernel Write that stores Value in every texel of Target it runs over, one texel per group.
std::shared_ptr<ComputeShader> constantWriter()
{
    return ComputeShader::fromSource("test/constant", R"(
layout(rgba32f) uniform image2D Target;
uniform float Value;
#pragma kernel Write
layout(local_size_x = 1) in;
void main() { imageStore(Target, ivec2(gl_GlobalInvocationID.xy), vec4(Value)); }
)");
}

TEST_F(GpuTest, KernelWritesAChosenMipLevel)
{
    auto shader = constantWriter();
    shader->setFloat("Value", 42.0f);
    int kernel = shader->findKernel("Write");
    auto texture = createStorageTexture(4, TextureFormat::RGBA32F, true, "levels");
    // Level 2 of a 4 x 4 texture is 4 >> 2 = 1 texel wide, so a single group of one texel fills
    // it.
    shader->setTexture(kernel, "Target", texture, 2);
    shader->dispatch(kernel, 1, 1, 1);
    EXPECT_EQ(readBack(*texture, 2).data[0], 42.0f);
    // The chain has levels 0 to 2. Binding level 3 sits outside the EXPECT_THROW, so the error has
    // to come from the dispatch and not from setTexture.
    shader->setTexture(kernel, "Target", texture, 3);
    EXPECT_THROW(shader->dispatch(kernel, 1, 1, 1), GpuError);
}

TEST_F(GpuTest, ResizedTextureKeepsItsObjectWithANewZeroedChain)
{
    auto shader = constantWriter();
    shader->setFloat("Value", 7.0f);
    int kernel = shader->findKernel("Write");
    auto texture = createStorageTexture(8, TextureFormat::RGBA32F, true, "cascade");
    shader->setTexture(kernel, "Target", texture);
    shader->dispatch(kernel, 8, 8, 1);
    // Every level now holds 7, so zeros read after the resize can't be mistaken for contents that
    // were never written.
    texture->generateMips();

    texture->resize(4, 4);
    // The readbacks poll a bounded number of frames: let the clears finish first on a busy machine.
    glFinish();
    EXPECT_EQ(texture->width(), 4);
    // A base of 4 gives levels of 4, 2 and 1 texels, one fewer than the chain of the 8 x 8
    // texture.
    EXPECT_EQ(texture->mipCount(), 3);
    for (int level = 0; level < 3; ++level) {
        auto read = readBack(*texture, level);
        EXPECT_EQ(read.width, 4 >> level);
        // The expected vector takes its length from the readback itself; the width check above is
        // what catches a failed read, which would report width 0.
        EXPECT_EQ(read.data, std::vector<float>(read.data.size(), 0.0f)) << "level " << level;
    }
    // The kernel's binding (the same object) now writes the new storage.
    shader->dispatch(kernel, 4, 4, 1);
    glFinish();
    EXPECT_EQ(readBack(*texture, 0).data[0], 7.0f);
    GLint width = 0;
    // The GL name is asked for again after the resize instead of being kept from before, so the
    // query looks at the storage now in use.
    glGetTextureLevelParameteriv(texture->glName(), 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 4);
}

TEST_F(GpuTest, CopyTextureCopiesTheBaseLevel)
{
    auto shader = ComputeShader::fromSource("test/copy", R"(
layout(rg32f) uniform image2D Target;
#pragma kernel Write
layout(local_size_x = 4, local_size_y = 4) in;
void main() { ivec2 p = ivec2(gl_GlobalInvocationID.xy); imageStore(Target, p, vec4(p.x * 10 + p.y, 1, 0, 0)); }
)");
    int kernel = shader->findKernel("Write");
    auto source = createStorageTexture(4, TextureFormat::RG32F, false, "source");
    auto target = createStorageTexture(4, TextureFormat::RG32F, false, "target");
    shader->setTexture(kernel, "Target", source);
    shader->dispatch(kernel, 1, 1, 1);
    copyTexture(*source, *target);
    auto result = readBack(*target, 0, 2);
    // Texel (3, 2) holds 3 * 10 + 2 = 32. With two channels per texel it starts at float (2 * 4 +
    // 3) * 2 = 22.
    EXPECT_EQ(result.data[(2 * 4 + 3) * 2], 32.0f);
    // The target is 8 x 8 and the source 4 x 4; a size mismatch is an error, not a partial copy.
    EXPECT_THROW(copyTexture(*source, *createStorageTexture(8, TextureFormat::RG32F, false)), GpuError);
}

}
}
