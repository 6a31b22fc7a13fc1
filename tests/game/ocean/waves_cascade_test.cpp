// One wave cascade on the GPU: the height variance equals the spectrum's energy (deep and shallow
// water, several spreads), a single wave runs along its wave vector and a positive lambda sharpens
// its crest, a repeated time gives the same surface, both FFT paths give the same surface, and the
// result textures' mip chains are the box averages of their first level.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "engine/gpu/float_texture.h"
#include "game/ocean/waves_cascade.h"
#include "jonswap_reference.h"
#include "ocean_gpu.h"

namespace game {
namespace {

using pel::gpu::test::GpuTest;

// The sanity preset: g 9.81, fetch 100 km, wind 10 m/s, gamma 3.3; no swell.
WavesSettings preset(float depth, float spreadBlend, float swell, float windDirection = 0)
{
    WavesSettings s;
    s.g = 9.81f;
    s.depth = depth;
    s.lambda = 1;
    s.local = {1, 10, windDirection, 100000, spreadBlend, swell, 3.3f, 0};
    s.swell = {0, 5, 0, 100000, 1, 1, 1, 0};
    return s;
}

struct Cascade {
    int n;
    std::shared_ptr<pel::gpu::FloatTexture> noise;
    std::shared_ptr<FastFourierTransform> fft;
    std::unique_ptr<WavesCascade> cascade;

    // noiseAt(x, y) gives the two normal values of a texel.
    template <class NoiseAt>
    Cascade(int size, NoiseAt noiseAt) : n(size)
    {
        noise = std::make_shared<pel::gpu::FloatTexture>(n, n, 2, "noise");
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                pel::Vec2 v = noiseAt(x, y);
                noise->setPixel(x, y, pel::Vec4(v.x, v.y, 0, 0));
            }
        fft = std::make_shared<FastFourierTransform>(n, test::oceanShader("fft.glsl"));
        cascade = std::make_unique<WavesCascade>(n, test::oceanShader("initial_spectrum.glsl"),
                                                 test::oceanShader("time_dependent_spectrum.glsl"),
                                                 test::oceanShader("textures_merger.glsl"), fft, noise->texture());
    }

    std::vector<float> read(const std::shared_ptr<pel::gpu::RenderTexture>& texture) const
    {
        return test::readTexture(*texture);
    }
};

double meanSquareHeight(const std::vector<float>& displacement)
{
    double sum = 0;
    for (std::size_t i = 1; i < displacement.size(); i += 4) sum += displacement[i] * displacement[i];
    return sum / static_cast<double>(displacement.size() / 4);
}

using OceanCascade = GpuTest;

TEST_F(OceanCascade, HeightVarianceEqualsTheSpectrumsEnergy)
{
    // Unit noise of equal parts gives every cell exactly its expected variance, so the surface's mean
    // square height is the integral of the spectrum over the band: it checks the cell area, the
    // Jacobian d omega / dk / k, the TMA factor, the spread's normalisation and the pairing.
    const int n = 256;
    const float length = 1000, low = 0.0001f, high = 0.7f;
    Cascade c(n, [](int, int) { return pel::Vec2(1, 1); });
    struct Case {
        float depth, spreadBlend, swell;
    };
    const Case cases[] = {{1000, 0, 0}, {1000, 1, 0}, {1000, 1, 1}, {1000, 0.5f, 0.4f}, {20, 1, 0.2f}, {8, 0.9f, 0.2f}};
    for (const Case& k : cases) {
        WavesSettings s = preset(k.depth, k.spreadBlend, k.swell);
        c.cascade->CalculateInitials(s, length, low, high);
        c.cascade->CalculateWavesAtTime(0);
        double expected = test::heightVariance(low, high, s.spectrums()[0].alpha, s.spectrums()[0].peakOmega, 3.3, k.depth, 9.81);
        EXPECT_NEAR(meanSquareHeight(c.read(c.cascade->Displacement())) / expected, 1.0, 0.01)
            << "depth " << k.depth << ", spreadBlend " << k.spreadBlend << ", swell " << k.swell;
    }
    // Short waves, where the wind sea's equilibrium range lies above the JONSWAP tail.
    {
        WavesSettings s = preset(1000, 0.9f, 0.2f);
        s.local.windSpeed = 14;
        const float shortLength = 5, shortLow = 7.5f, shortHigh = 60;
        c.cascade->CalculateInitials(s, shortLength, shortLow, shortHigh);
        c.cascade->CalculateWavesAtTime(0);
        double withRange = test::heightVariance(shortLow, shortHigh, s.spectrums()[0].alpha, s.spectrums()[0].peakOmega, 3.3, 1000, 9.81, 14);
        double jonswapOnly = test::heightVariance(shortLow, shortHigh, s.spectrums()[0].alpha, s.spectrums()[0].peakOmega, 3.3, 1000, 9.81);
        EXPECT_GT(withRange, 2 * jonswapOnly);
        // The steep tail over a coarse grid: a looser match.
        EXPECT_NEAR(meanSquareHeight(c.read(c.cascade->Displacement())) / withRange, 1.0, 0.02) << "short waves";
    }
    // The sanity figure of the deep-water spectrum: m0 = 0.2527 m^2 over all wave numbers.
    EXPECT_NEAR(test::heightVariance(1e-4, 50, 0.010061, 1.03974, 3.3, 1000, 9.81), 0.2527, 0.002);
}

// Phase of the Fourier component at texel offset (kx, kz) cycles across the tile of a field
// channel: arg sum f(x) exp(-i k.x).
double componentPhase(const std::vector<float>& field, int n, int channel, int kx, int kz)
{
    std::complex<double> sum = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            sum += static_cast<double>(field[static_cast<std::size_t>((y * n + x) * 4 + channel)]) *
                   std::exp(std::complex<double>(0, -2 * M_PI * (kx * x + kz * y) / n));
    return std::arg(sum);
}

TEST_F(OceanCascade, SingleWaveRunsAlongItsWaveVectorAndLambdaSharpensItsCrest)
{
    const int n = 32, kx = 3, kz = 2;
    const float length = 100;
    // Noise only at the wave vector's texel: one wave, whose partner at -k keeps the surface real.
    Cascade c(n, [](int x, int y) { return x == n / 2 + kx && y == n / 2 + kz ? pel::Vec2(400, 0) : pel::Vec2(0, 0); });
    float wind = static_cast<float>(std::atan2(kz, kx) * 180 / M_PI);
    WavesSettings s = preset(1000, 1, 0, wind);
    s.lambda = 0;
    c.cascade->CalculateInitials(s, length, 0.0001f, 9999);
    double k = 2 * M_PI / length * std::hypot(kx, kz);
    double omega = std::sqrt(9.81 * k);

    c.cascade->CalculateWavesAtTime(10);
    auto before = c.read(c.cascade->Displacement());
    c.cascade->CalculateWavesAtTime(10.5f);
    auto after = c.read(c.cascade->Displacement());
    // exp(i (k.x - omega t)): the phase falls by omega dt, so crests move along +k, with the wind.
    double turned = std::remainder(componentPhase(after, n, 1, kx, kz) - componentPhase(before, n, 1, kx, kz), 2 * M_PI);
    EXPECT_NEAR(turned, std::remainder(-omega * 0.5, 2 * M_PI), 1e-3);

    double amplitude = 0;
    std::size_t crest = 0;
    for (std::size_t i = 1; i < after.size(); i += 4)
        if (after[i] > amplitude) amplitude = after[i], crest = i / 4;
    ASSERT_GT(amplitude * k, 0.01) << "the wave is too flat to test";

    for (double steepness : {0.5, 2.0}) {
        s.lambda = static_cast<float>(steepness / (amplitude * k));
        c.cascade->CalculateInitials(s, length, 0.0001f, 9999);
        c.cascade->CalculateWavesAtTime(10.5f);
        auto turbulence = c.read(c.cascade->Turbulence());
        auto displacement = c.read(c.cascade->Displacement());
        float lowest = 1e9f;
        for (std::size_t i = 1; i < turbulence.size(); i += 4) lowest = std::min(lowest, turbulence[i]);
        // J = 1 - lambda A k on the crest: the crest is where the surface is squeezed most...
        EXPECT_NEAR(turbulence[crest * 4 + 1], 1 - steepness, 0.02) << "steepness " << steepness;
        EXPECT_NEAR(lowest, turbulence[crest * 4 + 1], 0.02) << "steepness " << steepness;
        // ...because points on either side are pulled toward it: the displacement along +k goes with
        // the slope along +k (rising toward the crest ahead), never against it.
        auto derivatives = c.read(c.cascade->Derivatives());
        double pull = 0;
        for (std::size_t i = 0; i < displacement.size(); i += 4) {
            double along = (displacement[i] * kx + displacement[i + 2] * kz) / std::hypot(kx, kz);
            double slope = (derivatives[i] * kx + derivatives[i + 1] * kz) / std::hypot(kx, kz);
            pull += along * slope;
        }
        EXPECT_GT(pull, 0) << "steepness " << steepness;
        if (steepness > 1) {
            EXPECT_LT(lowest, 0) << "folded over";
            EXPECT_NEAR(turbulence[crest * 4], 1 - lowest, 1e-5) << "the map holds the compression 1 - J";
        }
    }
}

TEST_F(OceanCascade, EnergyLiesAlongTheWind)
{
    // With the single wave of the test above running along +k, waves run with the wind when the
    // spectrum holds its energy at wave vectors pointing along the wind.
    const int n = 64;
    Cascade c(n, [](int, int) { return pel::Vec2(1, 1); });
    for (float wind : {30.0f, -120.0f}) {
        WavesSettings s = preset(1000, 1, 0.3f, wind);
        c.cascade->CalculateInitials(s, 250, 0.0001f, 9999);
        auto h0 = c.read(c.cascade->InitialSpectrum());
        double ex = 0, ez = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float* t = &h0[static_cast<std::size_t>((y * n + x) * 4)];
                double energy = t[0] * t[0] + t[1] * t[1];
                double kx = x - n / 2, kz = y - n / 2, k = std::hypot(kx, kz);
                if (k > 0) ex += energy * kx / k, ez += energy * kz / k;
            }
        EXPECT_NEAR(std::atan2(ez, ex) * 180 / M_PI, wind, 1.0) << "wind " << wind;
    }
}

TEST_F(OceanCascade, SameTimeGivesTheSameSurface)
{
    const int n = 32;
    Cascade c(n, [](int x, int y) { return pel::Vec2(std::sin(x * 1.7f + y), std::cos(y * 2.3f - x)); });
    WavesSettings s = preset(1000, 0.9f, 0.2f);
    c.cascade->CalculateInitials(s, 50, 0.0001f, 9999);
    c.cascade->CalculateWavesAtTime(3.25f);
    auto first = c.read(c.cascade->Displacement());
    auto firstDerivatives = c.read(c.cascade->Derivatives());
    c.cascade->CalculateWavesAtTime(7);
    s.lambda = 0.1f;  // not seen until the initials are computed again
    c.cascade->CalculateWavesAtTime(3.25f);
    EXPECT_EQ(c.read(c.cascade->Displacement()), first);
    EXPECT_EQ(c.read(c.cascade->Derivatives()), firstDerivatives);
}
TEST_F(OceanCascade, BothFftPathsGiveTheSameDisplacementAndDerivatives)
{
    const int n = 64;
    Cascade c(n, [](int x, int y) { return pel::Vec2(std::sin(x * 1.3f + y), std::cos(y * 2.1f - x)); });
    WavesSettings s = preset(1000, 0.5f, 0.3f, 30);
    c.cascade->CalculateInitials(s, 80, 0.0001f, 9999);
    std::vector<float> results[2][2];
    for (auto path : {FastFourierTransform::Path::Stages, FastFourierTransform::Path::Batched}) {
        c.fft->path = path;
        c.cascade->CalculateWavesAtTime(2.5f);
        int i = path == FastFourierTransform::Path::Batched;
        results[i][0] = c.read(c.cascade->Displacement());
        results[i][1] = c.read(c.cascade->Derivatives());
    }
    for (int field = 0; field < 2; ++field) {
        double largest = 0, difference = 0;
        for (std::size_t i = 0; i < results[0][field].size(); ++i) {
            largest = std::max(largest, std::abs(static_cast<double>(results[0][field][i])));
            difference = std::max(difference, std::abs(static_cast<double>(results[1][field][i] - results[0][field][i])));
        }
        EXPECT_GT(largest, 0.0);
        EXPECT_LT(difference, 1e-4 * largest) << (field == 0 ? "displacement" : "derivatives");
    }
}


TEST_F(OceanCascade, MipChainsAreTheBoxAveragesOfTheFilledLevel)
{
    // 16: the merge alone makes the four levels below 16 x 16; 64: a mip pass makes the last two
    // from 4 x 4 blocks; 256: a mip pass makes four more from one 16 x 16 block.
    for (int n : {16, 64, 256}) {
        Cascade c(n, [](int x, int y) { return pel::Vec2(std::sin(x * 0.9f + y), std::cos(y * 1.7f - x)); });
        WavesSettings s = preset(1000, 0.7f, 0.2f, 20);
        c.cascade->CalculateInitials(s, 40, 0.0001f, 9999);
        c.cascade->CalculateWavesAtTime(1.5f);
        for (const auto& texture : {c.cascade->Displacement(), c.cascade->Derivatives(), c.cascade->Turbulence()}) {
            SCOPED_TRACE("N = " + std::to_string(n) + ", " + texture->name());
            ASSERT_EQ(texture->mipCount(), static_cast<int>(std::log2(n)) + 1);
            std::vector<float> expected = pel::gpu::test::readBack(*texture, 0, 4).data;
            double largest = 0;
            for (float v : expected) largest = std::max(largest, std::abs(static_cast<double>(v)));
            ASSERT_GT(largest, 0.0);
            for (int level = 1, width = n / 2; level < texture->mipCount(); ++level, width /= 2) {
                std::vector<float> coarser(static_cast<std::size_t>(width * width * 4));
                for (int y = 0; y < width; ++y)
                    for (int x = 0; x < width; ++x)
                        for (int channel = 0; channel < 4; ++channel) {
                            auto at = [&](int fx, int fy) { return expected[static_cast<std::size_t>((fy * 2 * width + fx) * 4 + channel)]; };
                            coarser[static_cast<std::size_t>((y * width + x) * 4 + channel)] =
                                0.25f * (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1));
                        }
                std::vector<float> mip = pel::gpu::test::readBack(*texture, level, 4).data;
                ASSERT_EQ(mip.size(), coarser.size()) << "level " << level;
                double difference = 0;
                for (std::size_t i = 0; i < mip.size(); ++i)
                    difference = std::max(difference, std::abs(static_cast<double>(mip[i] - coarser[i])));
                EXPECT_LT(difference, 1e-5 * largest) << "level " << level;
                expected = std::move(coarser);
            }
        }
    }
}

}
}
