// Copies between float textures and stretches of a compute buffer: a round trip through an offset
// that keeps every texel and leaves the rest of the buffer alone, and the refusals.
#include <gtest/gtest.h>

#include <numeric>

#include "engine/gpu/buffer_texture_copy.h"
#include "engine/gpu/float_texture.h"
#include "engine/gpu/gl.h"
#include "engine/gpu/gpu_error.h"
#include "gpu_test.h"

namespace pel::gpu {
namespace {

using test::GpuTest;
using test::readBack;

// Sends known texels from a texture to the middle of a buffer and from there to a second texture,
// looking at the buffer's bytes in between, so that a mistake in one copy cannot be undone by the
// same mistake in the other.
TEST_F(GpuTest, TextureToBufferAndBackKeepsEveryTexel)
{
    const int width = 8, height = 4;
    FloatTexture source(width, height, 2, "source");
    std::vector<float> texels(width * height * 2);
    // 64 different values, 1 to 64, so a swapped or shifted texel shows; floats hold them exactly.
    std::iota(texels.begin(), texels.end(), 1.0f);
    source.loadRawData(texels);
    source.apply();

    // Room for three such textures; the copy goes to the middle one.
    const std::size_t bytes = texels.size() * sizeof(float);
    EXPECT_EQ(floatTextureBytes(*source.texture()), bytes);
    ComputeBuffer buffer(static_cast<int>(texels.size()) * 3, sizeof(float), "buffer");
    // -1 is not among the texels, so it marks places the copy did not write.
    std::vector<float> filler(texels.size() * 3, -1.0f);
    buffer.setData(std::span<const float>(filler));
    // The offset is in bytes: 64 floats of 4 bytes put the start at 256.
    copyTextureToBuffer(*source.texture(), buffer, bytes);

    std::vector<float> stored(filler.size());
    glGetNamedBufferSubData(buffer.glName(), 0, static_cast<GLsizeiptr>(stored.size() * sizeof(float)), stored.data());
    EXPECT_EQ(std::vector<float>(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(texels.size())),
              std::vector<float>(texels.size(), -1.0f));
    EXPECT_EQ(std::vector<float>(stored.begin() + static_cast<std::ptrdiff_t>(texels.size()),
                                 stored.begin() + 2 * static_cast<std::ptrdiff_t>(texels.size())),
              texels)
        << "row after row, no padding";

    TextureDesc desc;
    desc.name = "target";
    desc.width = width;
    desc.height = height;
    // Two 32-bit floats a texel, the same layout as the source.
    desc.format = TextureFormat::RG32F;
    auto target = RenderTexture::create(desc);
    copyBufferToTexture(buffer, bytes, *target);
    glFinish();
    EXPECT_EQ(readBack(*target, 0, 2).data, texels);
}

TEST_F(GpuTest, BufferCopiesRefuseOtherFormatsAndStretchesPastTheEnd)
{
    TextureDesc desc;
    desc.name = "colour";
    desc.width = desc.height = 4;
    desc.format = TextureFormat::RGBA8;
    auto colour = RenderTexture::create(desc);
    desc.name = "float";
    desc.format = TextureFormat::RGBA32F;
    auto floats = RenderTexture::create(desc);
    // 64 floats are 256 bytes, the size of one 4 by 4 RGBA32F texture.
    ComputeBuffer buffer(4 * 4 * 4, sizeof(float), "buffer");

    EXPECT_THROW(copyTextureToBuffer(*colour, buffer, 0), GpuError);
    EXPECT_NO_THROW(copyTextureToBuffer(*floats, buffer, 0)) << "exactly fits";
    // An offset of one float makes the copy end at byte 260 of 256.
    EXPECT_THROW(copyTextureToBuffer(*floats, buffer, 4), GpuError);
    // Here the offset itself lies past the end, so the check has to cope with an offset larger
    // than the buffer.
    EXPECT_THROW(copyBufferToTexture(buffer, buffer.sizeBytes() + 4, *floats), GpuError);
}

}
}
