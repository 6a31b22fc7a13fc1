// The waves generator: its set-up, the three bands, sea-state changes through the progress store,
// the readback that serves the water queries, the packaged noise, the size check at scene load, and
// the shipped presets' look: foam only on rough seas, short waves that grow with the wind; and the
// cheaper short cascades at ocean detail "low".
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/gpu/readback.h"
#include "engine/gpu/shader_values.h"
#include "engine/render/graphics_quality.h"
#include "engine/render/material.h"
#include "engine/scene/scene_file.h"
#include "engine/store/progress_store.h"
#include "game/ocean/noise_file.h"
#include "game/ocean/waves_generator.h"
#include "ocean_gpu.h"
#include "support/frame_runner.h"
#include "support/temp_assets.h"

namespace game {
namespace {

using Shader = pel::Asset<pel::gpu::ComputeShader>;

// Gives each test a progress store of its own, because choosing a sea state writes to the current
// store and start-up reads it back. Tests adjust the generator returned by addGenerator before
// scene->begin(), then run frames to fill its textures.
class OceanGenerator : public pel::gpu::test::GpuTest {
protected:
    void SetUp() override
    {
        GpuTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("pelagora-ocean-store-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left, before the store is
        // opened; an old sea state would otherwise change what start-up selects.
        std::filesystem::remove_all(folder_);
        pel::ProgressStore::setCurrent(pel::ProgressStore::open((folder_ / "progress.sqlite").string()));
    }
    void TearDown() override
    {
        // The store stops being the current one before its file is deleted.
        pel::ProgressStore::setCurrent(nullptr);
        std::filesystem::remove_all(folder_);
    }

    // A generator with the four shipped presets and the shaders from the source tree, not yet awake.
    WavesGenerator& addGenerator(pel::Scene& scene, int size)
    {
        auto& generator = scene.createObject("Ocean").addComponent<WavesGenerator>();
        generator.size = size;
        // The order matters: a sea state is an index into this array, so 0 is Calm and 3 is High.
        for (const char* name : {"Calm", "Medium", "MedHigh", "High"})
            generator.wavesSettingsArray.push_back(pel::AssetLibrary::load<WavesSettings>(std::string("data/waves/") + name + ".json"));
        // The scene's own preset is entry 1, so a test that stores another state can tell the
        // stored choice from this one.
        generator.wavesSettings = generator.wavesSettingsArray[1];
        generator.fftShader = Shader(test::oceanShader("fft.glsl"), "fft");
        generator.initialSpectrumShader = Shader(test::oceanShader("initial_spectrum.glsl"), "initial");
        generator.timeDependentSpectrumShader = Shader(test::oceanShader("time_dependent_spectrum.glsl"), "amplitudes");
        generator.texturesMergerShader = Shader(test::oceanShader("textures_merger.glsl"), "merger");
        return generator;
    }

    // Frames until a readback has completed into the generator (one is requested per frame).
    static void runUntilReadback(pel::Scene& scene, int frames)
    {
        // Polling after each frame lets copies complete while the frames are still running, as far
        // as the GPU has finished them.
        for (int i = 0; i < frames; ++i) {
            pel::test::runFrame(scene);
            pel::gpu::pollReadbacks();
        }
        // Drains the requests still outstanding, so the generator ends up with the copy of the
        // last frame. The count bounds the wait to 10000 sleeps of at least 1 ms; after that the
        // caller's own checks decide.
        for (int i = 0; i < 10000 && pel::gpu::pendingReadbacks() > 0; ++i) {
            pel::gpu::pollReadbacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Holds progress.sqlite; emptied in SetUp and removed in TearDown.
    std::filesystem::path folder_;
};

TEST_F(OceanGenerator, ThreeBandsMeetWhereTheFinerTileTakesOver)
{
    pel::test::TestScene scene;
    WavesGenerator& generator = addGenerator(*scene, 32);
    struct Band {
        float length, low, high;
    };
    std::vector<Band> bands;
    auto& shader = *generator.initialSpectrumShader;
    int initial = shader.findKernel("CalculateInitialSpectrum");
    // The three cascades share this one shader and overwrite its values in turn, so the cutoffs
    // have to be read at the moment of each dispatch; after begin() only the last band's would be
    // left.
    shader.onDispatch = [&](int kernel, int, int, int) {
        // Each cascade also runs a second initial-spectrum pass; counting just this kernel gives
        // one entry per cascade.
        if (kernel == initial) bands.push_back({shader.getFloat("LengthScale"), shader.getFloat("CutoffLow"), shader.getFloat("CutoffHigh")});
    };
    scene->begin();
    // The callback refers to locals of this test, so it is removed once start-up is over.
    shader.onDispatch = nullptr;
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_FLOAT_EQ(bands[0].length, 250);
    EXPECT_FLOAT_EQ(bands[0].low, 0.0001f);
    // The boundary is six times the finer tile's lowest wave number: 6 * 2 pi / 17 = 2.2176 here,
    // and 6 * 2 pi / 5 = 7.5398 between the last two bands. One band's upper cutoff is the next
    // one's lower cutoff, so no wave numbers are missed or counted twice.
    EXPECT_FLOAT_EQ(bands[0].high, 2.2175949f);
    EXPECT_FLOAT_EQ(bands[1].length, 17);
    EXPECT_FLOAT_EQ(bands[1].low, 2.2175949f);
    EXPECT_FLOAT_EQ(bands[1].high, 7.5398226f);
    EXPECT_FLOAT_EQ(bands[2].length, 5);
    EXPECT_FLOAT_EQ(bands[2].low, 7.5398226f);
    EXPECT_FLOAT_EQ(bands[2].high, 9999);
    EXPECT_FLOAT_EQ(pel::gpu::getGlobalFloat("LengthScale0"), 250);
    EXPECT_FLOAT_EQ(pel::gpu::getGlobalFloat("LengthScale1"), 17);
    EXPECT_FLOAT_EQ(pel::gpu::getGlobalFloat("LengthScale2"), 5);
}

TEST_F(OceanGenerator, SetWaveSettingsStoresSelectsAndRecomputes)
{
    pel::test::TestScene scene;
    WavesGenerator& generator = addGenerator(*scene, 32);
    // Written before begin(), because start-up is when the generator reads the stored state.
    pel::ProgressStore::current().setInt("SeaSick", 3);
    scene->begin();
    // Start-up initialises with the scene's preset, then selects the stored one for later.
    EXPECT_EQ(generator.wavesSettings.get(), generator.wavesSettingsArray[3].get());

    int dispatches = 0;
    generator.initialSpectrumShader->onDispatch = [&](int, int, int, int) { ++dispatches; };
    generator.SetWaveSettings(2);
    EXPECT_EQ(pel::ProgressStore::current().getInt("SeaSick"), 2);
    // The state goes under the key without a space; nothing may turn up under the spaced spelling.
    EXPECT_EQ(pel::ProgressStore::current().getInt("Sea Sick"), 0);
    EXPECT_EQ(generator.wavesSettings.get(), generator.wavesSettingsArray[2].get());
    EXPECT_EQ(dispatches, 6) << "two initial-spectrum passes for each of the three cascades";
    auto first = test::readTexture(*generator.cascade0->InitialSpectrum());
    // Choosing the current state again is not skipped: it recomputes the spectrum and must arrive
    // at identical texels.
    generator.SetWaveSettings(2);
    EXPECT_EQ(test::readTexture(*generator.cascade0->InitialSpectrum()), first);

    pel::Log::Capture log;
    // One past the last entry and one below the first, the two nearest values outside 0 to 3.
    for (int refused : {4, -1}) generator.SetWaveSettings(refused);
    // Six dispatches from each of the two accepted calls; the refused ones add none, so they are
    // turned away before any GPU work.
    EXPECT_EQ(dispatches, 12);
    EXPECT_EQ(pel::ProgressStore::current().getInt("SeaSick"), 2);
    EXPECT_EQ(generator.wavesSettings.get(), generator.wavesSettingsArray[2].get());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "/Ocean: WavesGenerator.SetWaveSettings(4): wavesSettingsArray has no entry 4 (4 entries); the sea state is unchanged");
    generator.initialSpectrumShader->onDispatch = nullptr;
}

TEST_F(OceanGenerator, QueriesReadTheLongWavesTilingWithTheirTileLength)
{
    pel::test::TestScene scene;
    WavesGenerator& generator = addGenerator(*scene, 64);
    scene->begin();
    generator.SetWaveSettings(3);
    EXPECT_EQ(generator.GetWaterHeight({10, 0, 20}), 0) << "height 0 everywhere before the first copy";
    runUntilReadback(*scene, 3);

    // Comparable with the generator's copy because every requested readback has completed and no
    // frame has run since.
    auto displacement = test::readTexture(*generator.cascade0->Displacement());
    const int n = 64;
    // 250 m over 64 texels is 3.90625 m per texel.
    const float cell = 250.0f / n;
    // At a texel centre the query returns that texel.
    for (auto [i, j] : {std::pair{5, 9}, std::pair{40, 63}}) {
        // Texel centres lie at half cells: i = 5 is at 5.5 * 3.90625 = 21.48 m. There an
        // interpolating lookup gives its neighbours no weight, so the result can be compared with
        // a single texel. Row 63 covers the last row of the tile.
        pel::Vec3 at = generator.GetWaterDisplacement({(static_cast<float>(i) + 0.5f) * cell, 0, (static_cast<float>(j) + 0.5f) * cell});
        const float* texel = &displacement[static_cast<std::size_t>((j * n + i) * 4)];
        EXPECT_NEAR(at.x, texel[0], 1e-4f);
        EXPECT_NEAR(at.y, texel[1], 1e-4f);
        EXPECT_NEAR(at.z, texel[2], 1e-4f);
    }
    float spread = 0;
    // The points include negative coordinates and one several tiles out, so wrapping is tested in
    // both directions.
    for (pel::Vec3 p : {pel::Vec3(10, 5, 20), pel::Vec3(-73.2f, 0, 131.9f), pel::Vec3(1000.5f, 0, -3.25f)}) {
        pel::Vec3 d = generator.GetWaterDisplacement(p);
        spread = std::max(spread, std::abs(d.y));
        // Each shift is a whole number of 250 m tiles along x, z or both, so the displacement must
        // repeat.
        for (pel::Vec3 shift : {pel::Vec3(250, 0, 0), pel::Vec3(0, 0, 250), pel::Vec3(-500, 0, 750)}) {
            pel::Vec3 e = generator.GetWaterDisplacement(p + shift);
            EXPECT_NEAR(e.x, d.x, 1e-4f);
            EXPECT_NEAR(e.y, d.y, 1e-4f);
            EXPECT_NEAR(e.z, d.z, 1e-4f);
        }
    }
    // Guards the comparisons above, which a flat surface of zeros would also pass.
    EXPECT_GT(spread, 0.05f) << "a rough sea has waves";
    // Only x and z choose the place on the water; the height of the query point is ignored.
    EXPECT_EQ(generator.GetWaterHeight({10, 5, 20}), generator.GetWaterHeight({10, -3, 20}));

    // The height over a point is that of the grid point displaced onto it.
    for (pel::Vec3 source : {pel::Vec3(12, 0, 40), pel::Vec3(-90, 0, 7)}) {
        // Waves also push the surface sideways, so the water over a point comes from a grid point
        // elsewhere. The test goes forward from a known source to where it lands, and
        // GetWaterHeight has to find the way back. It is allowed 0.05 m, against 1e-4 for the
        // direct lookups.
        pel::Vec3 d = generator.GetWaterDisplacement(source);
        pel::Vec3 above(source.x + d.x, 0, source.z + d.z);
        EXPECT_NEAR(generator.GetWaterHeight(above), d.y, 0.05f);
    }
}

TEST_F(OceanGenerator, FailedReadbackIsLoggedAndKeepsTheLastCopy)
{
    pel::test::TestScene scene;
    WavesGenerator& generator = addGenerator(*scene, 32);
    scene->begin();
    generator.SetWaveSettings(3);
    // Gives the generator a valid copy first, so there is something for the failure to preserve.
    runUntilReadback(*scene, 2);
    float before = generator.GetWaterHeight({3, 0, 4});

    pel::Log::Capture log;
    // A hand-made result passed straight to the callback stands for a GPU failure, which the test
    // could not bring about at will.
    pel::gpu::Readback failed;
    failed.hasError = true;
    generator.ReadbackCompleted(failed);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"GPU readback error detected."});
    // Exact equality: the failed result must not touch the stored copy at all.
    EXPECT_EQ(generator.GetWaterHeight({3, 0, 4}), before);
}

TEST_F(OceanGenerator, PackagedNoiseIsUsedAsItIsAndABadFileIsReplacedByGeneratedNoise)
{
    pel::test::TempAssets assets;
    const int n = 16;
    NoiseImage image{n, n, 2, std::vector<float>(n * n * 2)};
    // Whole numbers from -3 to 3 in a repeating pattern: floats hold them exactly, so the file
    // must come back bit for bit, and generated noise could not be mistaken for them.
    for (std::size_t i = 0; i < image.texels.size(); ++i) image.texels[i] = static_cast<float>(i % 7) - 3;
    std::string error;
    std::filesystem::create_directories(assets.root() / "textures/GaussianNoiseTextures");
    ASSERT_TRUE(writeNoiseFile(assets.path(WavesGenerator::noiseTextureName(n)), image, error)) << error;
    {
        pel::test::TestScene scene;
        pel::Log::Capture log;
        WavesGenerator& generator = addGenerator(*scene, n);
        scene->begin();
        EXPECT_TRUE(generator.noiseFromFile());
        EXPECT_EQ(std::vector<float>(generator.noise()->rawData().begin(), generator.noise()->rawData().end()), image.texels);
        EXPECT_TRUE(log.lines().empty());
    }

    // A well-formed file of the wrong size: 8 x 8 texels under the name of the 16 x 16 texture.
    NoiseImage small{8, 8, 2, std::vector<float>(8 * 8 * 2, 0.5f)};
    ASSERT_TRUE(writeNoiseFile(assets.path(WavesGenerator::noiseTextureName(n)), small, error));
    // The first round uses the file of the wrong size, the second replaces it with text that
    // cannot be read as noise. Both must end the same way: one log line that names the file, then
    // generated noise.
    for (bool corrupt : {false, true}) {
        if (corrupt) assets.write(WavesGenerator::noiseTextureName(n), "PELNOISE and then nonsense");
        pel::test::TestScene scene;
        pel::Log::Capture log;
        WavesGenerator& generator = addGenerator(*scene, n);
        scene->begin();
        EXPECT_FALSE(generator.noiseFromFile());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("textures/GaussianNoiseTextures/GaussianNoiseTexture16x16.bin: the noise file "), std::string::npos)
            << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("generating the noise instead"), std::string::npos);
    }

    // Third case: without a file the generator makes its noise and logs nothing.
    std::filesystem::remove(assets.path(WavesGenerator::noiseTextureName(n)));
    pel::test::TestScene scene;
    pel::Log::Capture log;
    WavesGenerator& generator = addGenerator(*scene, n);
    scene->begin();
    EXPECT_FALSE(generator.noiseFromFile());
    EXPECT_TRUE(log.lines().empty()) << "no file is not an error";
    double sum = 0, squares = 0;
    for (float v : generator.noise()->rawData()) {
        ASSERT_TRUE(std::isfinite(v));
        sum += v;
        squares += v * v;
    }
    double count = static_cast<double>(generator.noise()->rawData().size());
    // The bounds are wide because 16 x 16 x 2 is just 512 values: the mean of that many standard
    // normals scatters by about 1 / sqrt(512) = 0.044, and their mean square by about 0.063.
    EXPECT_NEAR(sum / count, 0, 0.15);
    EXPECT_NEAR(squares / count, 1, 0.2);
}

TEST_F(OceanGenerator, ShippedNoiseIsStandardNormal)
{
    NoiseImage image;
    std::string error;
    // Read directly, without a generator, so a missing or unreadable file fails here instead of
    // being replaced by generated noise.
    ASSERT_TRUE(readNoiseFile(pel::AssetLibrary::pathOf(WavesGenerator::noiseTextureName(256)), image, error)) << error;
    ASSERT_EQ(image.width, 256);
    ASSERT_EQ(image.channels, 2);
    double sum[2] = {0, 0}, squares[2] = {0, 0}, cross = 0;
    // The two channels are interleaved, so each step of two is one texel.
    for (std::size_t i = 0; i < image.texels.size(); i += 2) {
        for (int c = 0; c < 2; ++c) {
            sum[c] += image.texels[i + static_cast<std::size_t>(c)];
            squares[c] += image.texels[i + static_cast<std::size_t>(c)] * image.texels[i + static_cast<std::size_t>(c)];
        }
        cross += image.texels[i] * image.texels[i + 1];
    }
    double count = static_cast<double>(image.texels.size() / 2);
    for (int c = 0; c < 2; ++c) {
        // With 65536 texels the mean scatters by only about 1 / 256 = 0.004, which allows much
        // tighter bounds than for the 16 x 16 noise.
        EXPECT_NEAR(sum[c] / count, 0, 0.02);
        EXPECT_NEAR(squares[c] / count, 1, 0.02);
    }
    EXPECT_NEAR(cross / count, 0, 0.02) << "the two channels are independent";
}

TEST_F(OceanGenerator, SizeThatIsNotAPowerOfTwoFailsTheSceneLoad)
{
    pel::test::TempAssets assets;
    // 100 lies within the permitted range, so it can be refused only for not being a power of two.
    assets.write("scenes/ocean_size.json", R"({"objects": [{"name": "Ocean", "components": [{"type": "WavesGenerator", "size": 100}]}]})");
    try {
        pel::loadSceneFile("ocean_size");
        FAIL() << "the scene loaded";
    } catch (const pel::SceneError& e) {
        // The message has to lead to the mistake: object path, component field, what is accepted
        // and what was found.
        EXPECT_NE(std::string(e.what()).find("/Ocean: WavesGenerator.size: expected a power of two from 16 to 4096, found 100"),
                  std::string::npos)
            << e.what();
    }
}

// Share of the sea surface the close material variant draws as foam, at world points 0.25 m apart
// over 64 m (all cascades at full weight, as near the ship), by the material's own formula.
double foamCoverage(WavesGenerator& generator)
{
    auto material = pel::AssetLibrary::load<pel::Material>("materials/ocean.json");
    float threshold = material->getFloat("_FoamThreshold"), softness = material->getFloat("_FoamSoftness");
    const WavesCascade* cascades[] = {generator.cascade0.get(), generator.cascade1.get(), generator.cascade2.get()};
    const float lengths[] = {generator.lengthScale0, generator.lengthScale1, generator.lengthScale2};
    std::vector<float> maps[3];
    for (int c = 0; c < 3; ++c) maps[c] = test::readTexture(*cascades[c]->Turbulence());
    // One grid size serves all three maps, so this must not be called at low ocean detail, where
    // the short cascades have half as many texels per side.
    const int n = generator.size;
    const WavesSettings& preset = *generator.wavesSettings;
    int foamy = 0, samples = 0;
    // 256 steps each way, 65536 samples; 0.25 is exact in binary, so the repeated additions do not
    // drift.
    for (float z = 0; z < 64; z += 0.25f)
        for (float x = 0; x < 64; x += 0.25f) {
            float turbulence = 0;
            for (int c = 0; c < 3; ++c) {
                // Nearest texel in a repeating tile: for length 5 and n = 256, v = 7.5 gives 384,
                // which wraps to 128. The second modulo would bring a negative remainder back into
                // range.
                auto texel = [&](float v) { return (static_cast<int>(std::floor(v / lengths[c] * n)) % n + n) % n; };
                // The first channel holds the compression 1 - J, and the three cascades' values
                // add up.
                turbulence += maps[c][static_cast<std::size_t>((texel(z) * n + texel(x)) * 4)];
            }
            float shown = preset.foamGain * (preset.foamBias - (1 - turbulence));
            float t = std::clamp((shown - threshold) / softness, 0.0f, 1.0f);
            // The smoothstep passes 0.5 exactly where t does, so a sample counts as foam once
            // shown exceeds threshold + softness / 2. The comparison adds 0 or 1.
            foamy += t * t * (3 - 2 * t) > 0.5f;
            ++samples;
        }
    return static_cast<double>(foamy) / samples;
}

TEST_F(OceanGenerator, FoamCoversRoughSeasCrestsAndNotTheCalmSea)
{
    pel::test::TestScene scene;
    WavesGenerator& generator = addGenerator(*scene, 256);
    scene->begin();
    // Only entries 0 and 3 are filled and read.
    double coverage[4];
    // The calm sea is measured first, so no foam from the rough one comes before it.
    for (int state : {0, 3}) {
        generator.SetWaveSettings(state);
        // Three seconds: foam injected by earlier crests has built up and faded.
        for (int i = 0; i < 45; ++i) pel::test::runFrame(*scene, 1.0f / 15);
        coverage[state] = foamCoverage(generator);
    }
    EXPECT_LT(coverage[0], 0.005) << "sea state 0";
    EXPECT_GT(coverage[3], 0.03) << "sea state 3";
    EXPECT_LT(coverage[3], 0.15) << "sea state 3 whitecaps, not a white sea";
}

TEST_F(OceanGenerator, ShortWavesGrowWithTheWind)
{
    pel::test::TestScene scene;
    WavesGenerator& generator = addGenerator(*scene, 64);
    scene->begin();
    // Mean square height of the finest cascade; the height is the second of four channels, hence
    // the start at 1 and the step of 4.
    auto shortWaveVariance = [&](int state) {
        generator.SetWaveSettings(state);
        // SetWaveSettings renews the spectrum; it takes a frame to turn that into a new
        // displacement.
        pel::test::runFrame(*scene);
        auto displacement = test::readTexture(*generator.cascade2->Displacement());
        double sum = 0;
        for (std::size_t i = 1; i < displacement.size(); i += 4) sum += displacement[i] * displacement[i];
        return sum / static_cast<double>(displacement.size() / 4);
    };
    double calm = shortWaveVariance(0), medium = shortWaveVariance(1), rough = shortWaveVariance(3);
    EXPECT_GT(medium, 1.2 * calm);
    // The bounds chain: rough must exceed 1.5 * 1.2 = 1.8 times calm.
    EXPECT_GT(rough, 1.5 * medium);
}

TEST_F(OceanGenerator, CascadesOfOneSizeAreTransformedTogetherAsEachWouldBeAlone)
{
    pel::test::TestScene scene;
    WavesGenerator& generator = addGenerator(*scene, 64);
    scene->begin();
    generator.SetWaveSettings(3);
    auto& fft = *generator.fftShader;
    // At High all three grids are 64 wide and go through one transform, rows then columns: 2
    // dispatches. At Low the short cascades are 32 wide, which makes two sizes and 4 dispatches.
    // Transforming each cascade separately would take 6.
    for (auto [level, transforms] : {std::pair{pel::DetailLevel::High, 2}, std::pair{pel::DetailLevel::Low, 4}}) {
        SCOPED_TRACE(level == pel::DetailLevel::High ? "one size" : "the short cascades on half the grid");
        pel::setGraphicsQuality(pel::GraphicsQuality::preset(level));
        int dispatches = 0;
        // The shader has other kernels too; only those with FFT in their name are transforms.
        fft.onDispatch = [&](int kernel, int, int, int) { dispatches += fft.kernelName(kernel).find("FFT") != std::string::npos; };
        pel::test::runFrame(*scene);
        fft.onDispatch = nullptr;
        EXPECT_EQ(dispatches, transforms) << "rows and columns once for each size";
        for (WavesCascade* cascade : {generator.cascade0.get(), generator.cascade1.get(), generator.cascade2.get()}) {
            // Copied out first, because the lone run below writes to the same textures.
            const auto together = test::readTexture(*cascade->Displacement());
            const auto slopes = test::readTexture(*cascade->Derivatives());
            // Moves the cascade to a buffer of its own, so its transform runs without the others.
            // It stays there after the first round, so the change to Low has to bring the short
            // cascades together again for the count of 4 to hold.
            cascade->ShareFields(FastFourierTransform::CreateFieldsBuffer(cascade->size(), WavesCascade::FIELDS, "alone"), 0);
            // No frame has run since, so the clock still shows the time the shared transform used
            // and the results must match exactly.
            cascade->CalculateWavesAtTime(static_cast<float>(pel::Time::time()));
            EXPECT_EQ(test::readTexture(*cascade->Displacement()), together);
            EXPECT_EQ(test::readTexture(*cascade->Derivatives()), slopes);
        }
    }
    // The quality setting is global, so it is put back for the tests that follow.
    pel::setGraphicsQuality(pel::GraphicsQuality::preset(pel::DetailLevel::Medium));
}

TEST_F(OceanGenerator, LowOceanDetailRunsTheShortCascadesOnHalfTheGridFromTheNextFrame)
{
    pel::test::TestScene scene;
    WavesGenerator& generator = addGenerator(*scene, 256);
    scene->begin();
    generator.SetWaveSettings(2);
    auto heightVariance = [](const WavesCascade& cascade) {
        auto displacement = test::readTexture(*cascade.Displacement());
        double sum = 0;
        for (std::size_t i = 1; i < displacement.size(); i += 4) sum += displacement[i] * displacement[i];
        return sum / static_cast<double>(displacement.size() / 4);
    };
    pel::test::runFrame(*scene);
    // Taken before the change: entry 0 is cascade1, entry 1 is cascade2.
    const double high[2] = {heightVariance(*generator.cascade1), heightVariance(*generator.cascade2)};
    const auto longWaves = test::readTexture(*generator.cascade0->InitialSpectrum());
    // Kept only to compare identity later; it is never dereferenced.
    const auto* shortTexture = generator.cascade1->Displacement().get();

    pel::setGraphicsQuality(pel::GraphicsQuality::preset(pel::DetailLevel::Low));
    // The setting takes effect in the next frame, so the sizes are checked after one has run.
    pel::test::runFrame(*scene);
    EXPECT_EQ(generator.cascade0->size(), 256) << "the long waves, which move the ship, stay";
    EXPECT_EQ(test::readTexture(*generator.cascade0->InitialSpectrum()), longWaves);
    for (const WavesCascade* cascade : {generator.cascade1.get(), generator.cascade2.get()}) {
        EXPECT_EQ(cascade->size(), 128);
        EXPECT_EQ(cascade->Displacement()->width(), 128);
        // 128 = 2^7 gives eight levels, from 128 down to 1: the mip chain is rebuilt along with
        // the size.
        EXPECT_EQ(cascade->Turbulence()->mipCount(), 8);
    }
    EXPECT_EQ(generator.cascade1->Displacement().get(), shortTexture) << "the material's binding still holds";
    // The middle band fits the coarser grid whole; the shortest ripples of the last band are lost.
    EXPECT_NEAR(heightVariance(*generator.cascade1) / high[0], 1.0, 0.15);
    // A 128 grid on the 5 m tile carries wave numbers up to pi * 128 / 5 = 80 along an axis, half
    // of what 256 carries, so some variance goes. On the 17 m tile the limit is 23.7, well above
    // that band's upper cutoff of 7.54.
    EXPECT_GT(heightVariance(*generator.cascade2), 0.5 * high[1]);

    pel::setGraphicsQuality(pel::GraphicsQuality::preset(pel::DetailLevel::Medium));
    pel::test::runFrame(*scene);
    // Medium uses the full grid again, so the reduction can be undone while the scene runs.
    EXPECT_EQ(generator.cascade1->size(), 256);
    EXPECT_EQ(generator.cascade2->Displacement()->width(), 256);
}

}
}
