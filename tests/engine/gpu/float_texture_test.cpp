// CPU-side float textures: bilinear sampling with repeat wrapping, raw loads, the upload to the GPU.
#include <gtest/gtest.h>

#include "engine/gpu/float_texture.h"
#include "engine/gpu/gpu_error.h"
#include "gpu_test.h"

namespace pel::gpu {
namespace {

FloatTexture ramp()
{
    // 4 x 2 texels: channel 0 = x, channel 1 = 10 y.
    FloatTexture t(4, 2, 4, "ramp");
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) t.setPixel(x, y, Vec4(x, 10 * y, 0, 1));
    return t;
}

TEST(FloatTexture, BilinearSamplingWithRepeatWrapping)
{
    FloatTexture t = ramp();
    struct Case {
        float u, v;
        float expectX, expectY;
    };
    const Case cases[] = {
        {0.125f, 0.25f, 0, 0},      // centre of texel (0, 0)
        {0.375f, 0.75f, 1, 10},     // centre of texel (1, 1)
        {0.25f, 0.5f, 0.5f, 5},     // between four texels
        {1.125f, 1.25f, 0, 0},      // one period on
        {-0.875f, -0.75f, 0, 0},    // one period back
        {0.0f, 0.25f, 1.5f, 0},     // the left edge blends texel 0 with texel 3 across the seam
        {0.875f, 0.0f, 3, 5},       // the bottom edge blends rows 0 and 1 across the seam
    };
    for (const Case& c : cases) {
        Vec4 s = t.sampleBilinear(c.u, c.v);
        EXPECT_NEAR(s.x, c.expectX, 1e-5f) << "u " << c.u << " v " << c.v;
        EXPECT_NEAR(s.y, c.expectY, 1e-5f) << "u " << c.u << " v " << c.v;
        EXPECT_FLOAT_EQ(s.w, 1.0f);
    }
    EXPECT_EQ(t.pixel(-1, 2), t.pixel(3, 0));
}

TEST(FloatTexture, RawDataMustFitExactly)
{
    FloatTexture t(2, 2, 2, "noise");
    const float data[] = {1, 2, 3, 4, 5, 6, 7, 8};
    t.loadRawData(data);
    EXPECT_EQ(t.pixel(1, 1), Vec4(7, 8, 0, 0));
    try {
        t.loadRawData(std::span<const float>(data, 6));
        FAIL();
    } catch (const GpuError& e) {
        EXPECT_NE(std::string(e.what()).find("'noise'"), std::string::npos);
    }
    EXPECT_EQ(t.pixel(0, 0), Vec4(1, 2, 0, 0)) << "a rejected load changes nothing";
    EXPECT_THROW(FloatTexture(2, 2, 3), GpuError);
}

using test::GpuTest;

TEST_F(GpuTest, AppliedFloatTextureUploadsItsTexels)
{
    FloatTexture t = ramp();
    t.apply();
    auto first = test::readBack(*t.texture(), 0, 4);
    EXPECT_EQ(first.data[(1 * 4 + 2) * 4 + 0], 2.0f);
    EXPECT_EQ(first.data[(1 * 4 + 2) * 4 + 1], 10.0f);
    t.setPixel(2, 1, Vec4(-5));
    t.apply();
    EXPECT_EQ(test::readBack(*t.texture(), 0, 4).data[(1 * 4 + 2) * 4], -5.0f);
}

}
}
