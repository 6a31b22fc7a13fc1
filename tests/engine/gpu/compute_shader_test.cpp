// Compute shaders: kernels by name, shader-wide and global values, per-kernel bindings, barriers,
// structured buffers, and the messages of bad shaders.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/gpu/compute_buffer.h"
#include "engine/gpu/compute_shader.h"
#include "engine/gpu/gpu_error.h"
#include "engine/gpu/shader_values.h"
#include "gpu_test.h"

namespace pel::gpu {
namespace {

using test::GpuTest;
using test::readBack;

// Two kernels of one file, sharing the declarations above them.
constexpr const char* patternSource = R"(
layout(rgba32f) uniform image2D Target;
uniform float Value;
uniform int Size;

#pragma kernel Pattern
layout(local_size_x = 4, local_size_y = 4) in;
void main()
{
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    imageStore(Target, p, vec4(p.x, p.y, p.x * Size + p.y, -1.0));
}

#pragma kernel Fill
layout(local_size_x = 4, local_size_y = 4) in;
void main()
{
    imageStore(Target, ivec2(gl_GlobalInvocationID.xy), vec4(Value, 2.0 * Value, 0.0, 1.0));
}

#pragma kernel AddOne
layout(rgba32f) uniform image2D Source;
layout(local_size_x = 4, local_size_y = 4) in;
void main()
{
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    imageStore(Target, p, imageLoad(Source, p) + vec4(1.0));
}
)";

// Makes a square texture. The default format matches the rgba32f images that the pattern kernels
// declare; a kernel with another image format needs it passed in.
std::shared_ptr<RenderTexture> texture(int size, TextureFormat format = TextureFormat::RGBA32F, const char* name = "target")
{
    TextureDesc desc;
    desc.name = name;
    desc.width = desc.height = size;
    desc.format = format;
    desc.filter = TextureFilter::Point;
    return RenderTexture::create(desc);
}

TEST_F(GpuTest, KernelWritesAKnownPatternThatReadsBackExactly)
{
    auto shader = ComputeShader::fromSource("test/pattern", patternSource);
    int kernel = shader->findKernel("Pattern");
    // The kernel declares no z size, and GLSL then takes 1.
    EXPECT_EQ(shader->threadGroupSize(kernel), (std::array<int, 3>{4, 4, 1}));
    auto target = texture(8);
    shader->setInt("Size", 8);
    shader->setTexture(kernel, "Target", target);
    // Two groups of 4 each way cover the 8 by 8 texels exactly.
    shader->dispatch(kernel, 2, 2, 1);

    auto result = readBack(*target);
    ASSERT_FALSE(result.hasError);
    ASSERT_EQ(result.data.size(), 8u * 8u * 4u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Texels come row by row, four floats each: x 3, y 5 starts at (5 * 8 + 3) * 4 = 172,
            // and its third channel holds 3 * 8 + 5 = 29.
            const float* t = &result.data[static_cast<std::size_t>((y * 8 + x) * 4)];
            EXPECT_EQ(t[0], float(x));
            EXPECT_EQ(t[1], float(y));
            EXPECT_EQ(t[2], float(x * 8 + y));
            EXPECT_EQ(t[3], -1.0f);
        }
}

TEST_F(GpuTest, TwoChannelTextureReadsBackItsTwoChannels)
{
    auto shader = ComputeShader::fromSource("test/rg", R"(
layout(rg32f) uniform image2D Target;
#pragma kernel Write
layout(local_size_x = 8, local_size_y = 8) in;
void main() { ivec2 p = ivec2(gl_GlobalInvocationID.xy); imageStore(Target, p, vec4(p.x + 0.25, -p.y, 0, 0)); }
)");
    int kernel = shader->findKernel("Write");
    auto target = texture(16, TextureFormat::RG32F);
    shader->setTexture(kernel, "Target", target);
    // Groups of 8, two each way, fill the 16 by 16 texture.
    shader->dispatch(kernel, 2, 2, 1);
    auto result = readBack(*target, 0, 2);
    ASSERT_FALSE(result.hasError);
    // Two floats a texel, 512 in all; a read of four channels would give twice that.
    ASSERT_EQ(result.data.size(), 16u * 16u * 2u);
    // Texel x 3, y 5. The kernel adds 0.25 to x and negates y, so fractions and signs must
    // survive; both values are exact in a float.
    EXPECT_EQ(result.data[(5 * 16 + 3) * 2 + 0], 3.25f);
    EXPECT_EQ(result.data[(5 * 16 + 3) * 2 + 1], -5.0f);
}

TEST_F(GpuTest, UnknownKernelNameFailsNamingShaderAndKernel)
{
    auto shader = ComputeShader::fromSource("test/pattern", patternSource);
    EXPECT_TRUE(shader->hasKernel("Fill"));
    // A prefix of a real name is not enough; the whole name has to match.
    EXPECT_FALSE(shader->hasKernel("Fil"));
    try {
        shader->findKernel("Fil");
        FAIL() << "findKernel accepted an unknown name";
    } catch (const GpuError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("'test/pattern'"), std::string::npos) << message;
        EXPECT_NE(message.find("'Fil'"), std::string::npos) << message;
        // The message lists the kernels in the order of the source, so that a misspelt name can be
        // corrected from it.
        EXPECT_NE(message.find("Pattern, Fill, AddOne"), std::string::npos) << message;
    }
}

TEST_F(GpuTest, ShaderWideValueIsSeenByEveryKernel)
{
    auto shader = ComputeShader::fromSource("test/pattern", patternSource);
    int fill = shader->findKernel("Fill");
    int addOne = shader->findKernel("AddOne");
    auto first = texture(4, TextureFormat::RGBA32F, "first");
    auto second = texture(4, TextureFormat::RGBA32F, "second");
    // Set once, on the shader; both kernels read it.
    shader->setFloat("Value", 3.5f);
    shader->setTexture(fill, "Target", first);
    shader->dispatch(fill, 1, 1, 1);
    shader->setTexture(addOne, "Source", first);
    shader->setTexture(addOne, "Target", second);
    // AddOne gets its input from the texture that Fill has just written, so its result depends on
    // that write being visible.
    shader->dispatch(addOne, 1, 1, 1);

    // The second dispatch also shows the barrier: it read what the first one wrote.
    auto a = readBack(*first);
    auto b = readBack(*second);
    ASSERT_FALSE(a.hasError);
    ASSERT_FALSE(b.hasError);
    // Fill stores the value and its double, 3.5 and 7; AddOne raises each by one, to 4.5 and 8.
    EXPECT_EQ(a.data[0], 3.5f);
    EXPECT_EQ(a.data[1], 7.0f);
    EXPECT_EQ(b.data[0], 4.5f);
    EXPECT_EQ(b.data[1], 8.0f);

    // A change is seen by the next dispatch, whichever kernel.
    shader->setFloat("Value", -1.0f);
    // The target is not set again: Fill keeps the texture bound to it earlier, although AddOne has
    // been given other ones since.
    shader->dispatch(fill, 1, 1, 1);
    EXPECT_EQ(readBack(*first).data[0], -1.0f);
}

// Chains eleven dispatches in which each AddOne reads what the dispatch before it wrote. One read
// of stale texels would leave the final sum too low.
TEST_F(GpuTest, DispatchesSeeEachOtherInIssueOrder)
{
    auto shader = ComputeShader::fromSource("test/pattern", patternSource);
    int fill = shader->findKernel("Fill");
    int addOne = shader->findKernel("AddOne");
    auto ping = texture(4, TextureFormat::RGBA32F, "ping");
    auto pong = texture(4, TextureFormat::RGBA32F, "pong");
    shader->setFloat("Value", 0.0f);
    shader->setTexture(fill, "Target", ping);
    shader->dispatch(fill, 1, 1, 1);
    for (int i = 0; i < 10; ++i) {
        // Even passes read ping and write pong, odd ones the reverse, so no pass reads the texture
        // it writes. The tenth pass has index 9 and leaves its result in ping.
        bool even = i % 2 == 0;
        shader->setTexture(addOne, "Source", even ? ping : pong);
        shader->setTexture(addOne, "Target", even ? pong : ping);
        shader->dispatch(addOne, 1, 1, 1);
    }
    auto result = readBack(*ping);
    EXPECT_EQ(result.data[0], 10.0f);
    // Fill wrote 1 to the fourth channel, so ten additions make 11 there and 10 in the first
    // channel.
    EXPECT_EQ(result.data[3], 11.0f);
}

TEST_F(GpuTest, GlobalValueIsSeenByComputeShadersAndOwnValueWins)
{
    auto shader = ComputeShader::fromSource("test/global", R"(
layout(rgba32f) uniform image2D Target;
uniform float TestGlobalScale;
uniform float TestGlobalOffset;
#pragma kernel Write
layout(local_size_x = 1) in;
void main() { imageStore(Target, ivec2(0), vec4(TestGlobalScale, TestGlobalOffset, 0, 0)); }
)");
    int kernel = shader->findKernel("Write");
    auto target = texture(1);
    shader->setTexture(kernel, "Target", target);
    setGlobalFloat("TestGlobalScale", 250.0f);
    setGlobalFloat("TestGlobalOffset", 1.0f);
    // This name is set in both places. The shader's own 2 must win over the global 1, while the
    // scale, set only globally, comes through as 250.
    shader->setFloat("TestGlobalOffset", 2.0f);
    shader->dispatch(kernel, 1, 1, 1);
    auto first = readBack(*target);
    EXPECT_EQ(first.data[0], 250.0f);
    EXPECT_EQ(first.data[1], 2.0f);

    // The shader itself is not touched, so the new value has to be picked up at the next dispatch.
    setGlobalFloat("TestGlobalScale", 17.0f);
    shader->dispatch(kernel, 1, 1, 1);
    EXPECT_EQ(readBack(*target).data[0], 17.0f);
}

TEST_F(GpuTest, StructuredBufferFeedsAKernel)
{
    auto shader = ComputeShader::fromSource("test/buffer", R"(
layout(rgba32f) uniform image2D Target;
struct Record { float scale; float angle; vec2 pad; };
layout(std430) buffer Records { Record records[]; };
#pragma kernel Read
layout(local_size_x = 2) in;
void main()
{
    uint i = gl_GlobalInvocationID.x;
    imageStore(Target, ivec2(i, 0), vec4(records[i].scale, records[i].angle, 0, 0));
}
)");
    int kernel = shader->findKernel("Read");
    // Two elements of 16 bytes, matching Record under std430: two floats, then a vec2 at offset 8.
    // A different stride would make the second record read from the wrong place.
    auto buffer = ComputeBuffer::create(2, 16, "records");
    const float records[] = {1.5f, 90.0f, 0, 0, -2.0f, 45.0f, 0, 0};
    buffer->setData(std::span<const float>(records));
    auto target = texture(2);
    shader->setTexture(kernel, "Target", target);
    shader->setBuffer(kernel, "Records", buffer);
    // One group of two invocations handles both records, one texel each.
    shader->dispatch(kernel, 1, 1, 1);
    auto result = readBack(*target);
    EXPECT_EQ(result.data[0], 1.5f);
    EXPECT_EQ(result.data[1], 90.0f);
    // The second texel starts at float 4, so these two values come from the second record.
    EXPECT_EQ(result.data[4], -2.0f);
    EXPECT_EQ(result.data[5], 45.0f);

    // Nine floats are 36 bytes for a buffer of 32; the upload has to be refused.
    const float tooMany[9] = {};
    EXPECT_THROW(buffer->setData(std::span<const float>(tooMany)), GpuError);
}

TEST_F(GpuTest, ABufferSeenAsAnImageBufferReadsItsElementsAsTexels)
{
    auto shader = ComputeShader::fromSource("test/image_buffer", R"(
layout(rgba32f) uniform image2D Target;
layout(rgba32f) uniform readonly imageBuffer Elements;
#pragma kernel Read
layout(local_size_x = 2) in;
void main()
{
    int i = int(gl_GlobalInvocationID.x);
    imageStore(Target, ivec2(i, 0), imageLoad(Elements, 1 - i));
}
)");
    int kernel = shader->findKernel("Read");
    auto target = texture(2);
    shader->setTexture(kernel, "Target", target);
    auto elements = ComputeBuffer::create(2, 16, "elements");
    const float values[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Each 16-byte element is seen as one rgba32f texel. The kernel fetches element 1 - i, so the
    // two come out in reverse order, which a plain copy of the bytes would not produce.
    elements->setData(std::span<const float>(values));
    shader->setBuffer(kernel, "Elements", elements);
    shader->dispatch(kernel, 1, 1, 1);
    auto result = readBack(*target);
    EXPECT_EQ(std::vector<float>(result.data.begin(), result.data.begin() + 8), std::vector<float>({5, 6, 7, 8, 1, 2, 3, 4}));

    // Twelve bytes do not make an rgba32f texel. Setting the buffer is accepted; the mismatch is
    // reported by the dispatch, which is why this call stands outside the try block.
    shader->setBuffer(kernel, "Elements", ComputeBuffer::create(2, 12, "three floats"));
    try {
        shader->dispatch(kernel, 1, 1, 1);
        ADD_FAILURE() << "elements of three floats are no texels";
    } catch (const GpuError& e) {
        EXPECT_NE(std::string(e.what()).find("three floats"), std::string::npos) << e.what();
    }
}

TEST_F(GpuTest, NothingBoundToADeclaredImageIsAnErrorNamingIt)
{
    auto shader = ComputeShader::fromSource("test/pattern", patternSource);
    int kernel = shader->findKernel("AddOne");
    // AddOne declares two images. Binding just the target leaves Source empty, and the message has
    // to name that one.
    shader->setTexture(kernel, "Target", texture(4));
    try {
        shader->dispatch(kernel, 1, 1, 1);
        FAIL() << "dispatch with an unbound image";
    } catch (const GpuError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("kernel 'AddOne'"), std::string::npos) << message;
        EXPECT_NE(message.find("'Source'"), std::string::npos) << message;
    }
    // The file has three kernels, so 7 is no valid index; it must be refused with the same error
    // type.
    EXPECT_THROW(shader->dispatch(7, 1, 1, 1), GpuError);
}

TEST_F(GpuTest, KernelThatDoesNotCompileReportsShaderKernelAndDriverMessage)
{
    auto shader = ComputeShader::fromSource("test/broken", R"(
layout(rgba32f) uniform image2D Target;
#pragma kernel Good
layout(local_size_x = 1) in;
void main() { imageStore(Target, ivec2(0), vec4(1)); }
#pragma kernel Bad
layout(local_size_x = 1) in;
void main() { imageStore(Target, ivec2(0), undefinedThing); }
)");
    // Kernels compile separately: the broken one spoils neither loading the source nor its good
    // neighbour, and its error comes when it is looked up.
    EXPECT_NO_THROW(shader->findKernel("Good"));
    try {
        shader->findKernel("Bad");
        FAIL() << "a broken kernel compiled";
    } catch (const GpuError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("compute shader 'test/broken' kernel 'Bad'"), std::string::npos) << message;
        EXPECT_NE(message.find("undefinedThing"), std::string::npos) << "the driver's message: " << message;
        // The driver's line number is the line in the file (line 8 of the text above).
        EXPECT_NE(message.find("0:8("), std::string::npos) << message;
    }
}

TEST_F(GpuTest, DispatchHookSeesTheValuesEachDispatchRunsWith)
{
    auto shader = ComputeShader::fromSource("test/pattern", patternSource);
    int fill = shader->findKernel("Fill");
    shader->setTexture(fill, "Target", texture(4));
    std::vector<float> seen;
    // Captured by reference: a copy of the shared pointer, stored in the shader's own hook, would
    // keep the shader alive for good. The hook's four arguments are not needed here.
    shader->onDispatch = [&](int, int, int, int) { seen.push_back(shader->getFloat("Value")); };
    for (float v : {1.0f, 2.0f, 3.0f}) {
        shader->setFloat("Value", v);
        shader->dispatch(fill, 1, 1, 1);
    }
    // One entry for each dispatch, in order, shows that the hook runs during the call, before the
    // next value is set.
    EXPECT_EQ(seen, (std::vector<float>{1, 2, 3}));
}

}
}
