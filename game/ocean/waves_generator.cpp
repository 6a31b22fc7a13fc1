// WavesGenerator: set-up, the frame step with its readback, sea-state changes, the noise (packaged
// or generated) and the water queries.
#include "game/ocean/waves_generator.h"

#include <algorithm>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/gpu/context.h"
#include "engine/gpu/shader_values.h"
#include "engine/render/graphics_quality.h"
#include "engine/render/render_system.h"
#include "engine/scene/asset.h"
#include "engine/store/progress_store.h"
#include "game/flow/progress_keys.h"
#include "game/ocean/noise_file.h"

namespace game {

// Drives the sea from the component's callbacks. Set-up builds the transforms, the noise, three
// cascades and the fields buffers they share; each drawn frame writes the cascades' amplitudes,
// transforms every shared buffer once and merges the results. The long-wave displacement then
// comes back asynchronously into a CPU texture, which the water queries sample. Spectra are
// recomputed when the preset is switched or the short grids change size. Without a GPU context
// cascade0 stays null, and the frame step and InitialiseCascades return early on that.
void WavesGenerator::awake()
{
    // No frame-rate cap of the ocean's own: the platform's default stays.
    if (!pel::gpu::hasContext()) {
        pel::logLine(gameObject().path(), ": WavesGenerator: no GPU context, so the sea is not simulated");
        return;
    }
    // Throws before anything is built, so a missing shader leaves no half-made cascades behind.
    requireShaders();
    qualityVersion_ = pel::graphicsQualityVersion();
    fft_ = std::make_shared<FastFourierTransform>(size, fftShader.shared());
    const int shortSize = shortCascadeSize();
    shortFft_ = shortFftOfSize(shortSize);
    // The short cascades read the corner of the noise they need.
    gaussianNoise_ = GetNoiseTexture(size);
    // The long waves keep the full grid at every ocean detail; only the other two take shortSize.
    // With size 256 at detail "low" the grids are 256, 128 and 128, all reading the same noise
    // texture.
    for (auto* cascade : {&cascade0, &cascade1, &cascade2})
        *cascade = std::make_shared<WavesCascade>(cascade == &cascade0 ? static_cast<int>(size) : shortSize, initialSpectrumShader.shared(),
                                                  timeDependentSpectrumShader.shared(), texturesMergerShader.shared(),
                                                  cascade == &cascade0 ? fft_ : shortFft_, gaussianNoise_->texture());
    ShareFieldsBySize();
    InitialiseCascades();
    // Has the grid and four channels of cascade0's displacement, whose copies are loaded straight
    // into it. ApplyOceanDetail never resizes cascade0, so the two stay matched.
    physicsReadback_ = std::make_shared<pel::gpu::FloatTexture>(size, size, 4, "physicsReadback");

    // Used from the next initialisation on: every scene manager calls SetWaveSettings at its start.
    int stored = keys::readIndex(keys::SeaSick);
    if (stored >= 0 && stored < wavesSettingsArray.count())
        wavesSettings = wavesSettingsArray[static_cast<std::size_t>(stored)];
    else
        pel::logLine(gameObject().path(), ": WavesGenerator: the stored sea state ", stored, " has no preset in wavesSettingsArray (",
                wavesSettingsArray.count(), " entries); keeping the scene's preset");
}

void WavesGenerator::update()
{
    if (!cascade0) return;
    // The waves are a function of time, not of the frames before: a frame a headless run does not
    // draw needs none of this GPU work.
    if (!pel::RenderSystem::drawsThisFrame()) return;
    // Quality changes are noticed by comparing versions. This comes before the amplitudes are
    // written, so a frame never mixes old and new grid sizes.
    if (pel::graphicsQualityVersion() != qualityVersion_) ApplyOceanDetail();
    if (alwaysRecalculateInitials) InitialiseCascades();
    // Both pointers are the same object when the short cascades run at full size; setting its path
    // twice does no harm.
    for (FastFourierTransform* fft : {fft_.get(), shortFft_.get()})
        fft->path = batchedFFT ? FastFourierTransform::Path::Batched : FastFourierTransform::Path::Stages;
    auto t = static_cast<float>(pel::Time::time());
    // Three separate passes, because cascades of one size share a buffer: all their amplitudes
    // must be in it before its single transform, and no cascade can merge until that is done.
    for (WavesCascade* cascade : {cascade0.get(), cascade1.get(), cascade2.get()}) cascade->WriteAmplitudes(t);
    for (const SharedFields& shared : sharedFields_) shared.fft->IFFT2DFields(shared.buffer, shared.count, false, true);
    for (WavesCascade* cascade : {cascade0.get(), cascade1.get(), cascade2.get()}) cascade->MergeResults();
    // The callback may come after this generator is gone: it holds a handle, not the object.
    pel::Ref<WavesGenerator> self(this);
    // Only the long waves are copied back, so the CPU water queries leave out the detail of the
    // two short cascades.
    pel::gpu::requestReadback(*cascade0->Displacement(), 0, 4, [self](const pel::gpu::Readback& result) {
        if (WavesGenerator* generator = self.get())
            generator->ReadbackCompleted(result);
        else if (result.hasError)
            pel::logLine("GPU readback error detected.");
    });
}

void WavesGenerator::onDestroy()
{
    // The pointers are null when awake returned early or threw, hence the test.
    for (auto* cascade : {&cascade0, &cascade1, &cascade2})
        if (*cascade) (*cascade)->Dispose();
}

void WavesGenerator::SetWaveSettings(int state)
{
    if (state < 0 || state >= wavesSettingsArray.count()) {
        pel::logLine(gameObject().path(), ": WavesGenerator.SetWaveSettings(", state, "): wavesSettingsArray has no entry ", state, " (",
                wavesSettingsArray.count(), " entries); the sea state is unchanged");
        return;
    }
    pel::ProgressStore::current().setInt("SeaSick", state);
    wavesSettings = wavesSettingsArray[static_cast<std::size_t>(state)];
    // Without a GPU context this does nothing, yet the choice has been stored and selected by
    // then.
    InitialiseCascades();
}

int WavesGenerator::shortCascadeSize() const
{
    // Halves the grid but goes no lower than 16: 256 gives 128, while 16 stays 16 instead of
    // dropping to 8.
    return pel::graphicsQuality().oceanDetail == pel::DetailLevel::Low ? std::max(16, size / 2) : static_cast<int>(size);
}

std::shared_ptr<FastFourierTransform> WavesGenerator::shortFftOfSize(int shortSize) const
{
    return shortSize == size ? fft_ : std::make_shared<FastFourierTransform>(shortSize, fftShader.shared());
}

void WavesGenerator::ApplyOceanDetail()
{
    // Recorded before the early return below, so a quality change that leaves the ocean grid alone
    // is dealt with once and not looked at again every frame.
    qualityVersion_ = pel::graphicsQualityVersion();
    const int shortSize = shortCascadeSize();
    if (cascade1->size() == shortSize) return;
    // Going back to full size takes up fft_ again; only a smaller grid needs a transform of its
    // own.
    if (shortFft_->size() != shortSize) shortFft_ = shortFftOfSize(shortSize);
    cascade1->Resize(shortSize, shortFft_);
    cascade2->Resize(shortSize, shortFft_);
    // Resize gave both cascades private fields buffers and zeroed textures, so the sharing has to
    // be rebuilt and the spectra computed again before the next amplitudes.
    ShareFieldsBySize();
    InitialiseCascades();
}

void WavesGenerator::ShareFieldsBySize()
{
    sharedFields_.clear();
    const std::shared_ptr<WavesCascade> cascades[] = {cascade0, cascade1, cascade2};
    for (std::size_t first = 0; first < 3; ++first) {
        const int cascadeSize = cascades[first]->size();
        auto sameSize = [&](const std::shared_ptr<WavesCascade>& c) { return c->size() == cascadeSize; };
        // Each size is handled at the first cascade that has it; later cascades of that size were
        // already given their pairs in that round.
        if (std::any_of(cascades, cascades + first, sameSize)) continue;
        const int count = WavesCascade::FIELDS * static_cast<int>(std::count_if(cascades, cascades + 3, sameSize));
        // With three equal grids this is one buffer of 12 fields, the cascades starting at pairs
        // 0, 2 and 4. With 256, 128 and 128 it is a buffer of 4 fields for the long waves and one
        // of 8 for the others, starting at pairs 0 and 2.
        auto buffer = FastFourierTransform::CreateFieldsBuffer(cascadeSize, count, "Fields " + std::to_string(cascadeSize));
        int firstPair = 0;
        for (const auto& cascade : cascades)
            if (sameSize(cascade)) {
                cascade->ShareFields(buffer, firstPair);
                firstPair += FastFourierTransform::pairsFor(WavesCascade::FIELDS);
            }
        sharedFields_.push_back({cascadeSize == size ? fft_ : shortFft_, buffer, count});
    }
}

void WavesGenerator::InitialiseCascades()
{
    if (!cascade0) return;
    WavesSettings& settings = *wavesSettings;
    // A refused preset leaves the spectra and the shader globals of the last good one in place, so
    // the sea carries on unchanged.
    if (std::string problem = settings.problem(); !problem.empty()) {
        if (reportedPreset_ != &settings)
            pel::logLine(gameObject().path(), ": WavesGenerator: the preset '", wavesSettings.name(), "' is refused: WavesSettings.", problem);
        reportedPreset_ = &settings;
        return;
    }
    // The wave number of six waves across the next cascade's tile, where that cascade takes over.
    // For 17 m it is about 2.22 rad/m (waves of 2.83 m), for 5 m about 7.54 rad/m (waves of 0.83
    // m).
    float boundary1 = 2 * 3.1415927f / lengthScale1 * 6;
    float boundary2 = 2 * 3.1415927f / lengthScale2 * 6;
    // Each band starts where the one before ends, so no wavelength between them is lost. The tiny
    // lower cutoff keeps out the zero wave number, and 9999 leaves the last band in effect
    // open-ended.
    cascade0->CalculateInitials(settings, lengthScale0, 0.0001f, boundary1);
    cascade1->CalculateInitials(settings, lengthScale1, boundary1, boundary2);
    cascade2->CalculateInitials(settings, lengthScale2, boundary2, 9999);
    pel::gpu::setGlobalFloat("LengthScale0", lengthScale0);
    pel::gpu::setGlobalFloat("LengthScale1", lengthScale1);
    pel::gpu::setGlobalFloat("LengthScale2", lengthScale2);
    pel::gpu::setGlobalFloat("FoamBias", settings.foamBias);
    pel::gpu::setGlobalFloat("FoamGain", settings.foamGain);
}

void WavesGenerator::ReadbackCompleted(const pel::gpu::Readback& result)
{
    // After a failed copy the queries and the displacement bound go on using the last good one.
    if (result.hasError) {
        pel::logLine("GPU readback error detected.");
        return;
    }
    if (!physicsReadback_) return;
    physicsReadback_->loadRawData(result.data);
    physicsReadback_->apply();
    pel::Vec3 largest(0);
    // Steps over texels of four floats and skips the fourth. The maximum is taken per axis, so its
    // parts may come from different points: (2, 4, 2) metres gives a bound of (3, 5.5, 3).
    for (std::size_t i = 0; i + 3 <= result.data.size(); i += 4)
        largest = glm::max(largest, glm::abs(pel::Vec3(result.data[i], result.data[i + 1], result.data[i + 2])));
    // A quarter more and half a metre: crests that grow before the next copy, and the two finer
    // cascades (waves shorter than 3 m, a few decimetres high at most).
    displacementBound_ = largest * 1.25f + pel::Vec3(0.5f);
}

pel::Vec3 WavesGenerator::GetWaterDisplacement(pel::Vec3 position) const
{
    // Without a readback texture the sea counts as flat, and GetWaterHeight then returns 0.
    if (!physicsReadback_) return pel::Vec3(0);
    // Converts metres to fractions of the long waves' tile: with a 250 m tile, x = 125 samples at
    // 0.5.
    return pel::Vec3(physicsReadback_->sampleBilinear(position.x / lengthScale0, position.z / lengthScale0));
}

float WavesGenerator::GetWaterHeight(pel::Vec3 position) const
{
    // The readback holds where each grid point went; the surface over p comes from the point that
    // was displaced onto p, found by fixed-point iteration.
    pel::Vec3 displacement = GetWaterDisplacement(position);
    // Every round subtracts the newest estimate from the original position, not from the previous
    // guess. Three rounds make the result approximate, at a cost of four lookups per query. The
    // subtraction shifts y too, which the lookup ignores.
    displacement = GetWaterDisplacement(position - displacement);
    displacement = GetWaterDisplacement(position - displacement);
    displacement = GetWaterDisplacement(position - displacement);
    return displacement.y;
}

std::string WavesGenerator::noiseTextureName(int noiseSize)
{
    std::string n = std::to_string(noiseSize);
    return "textures/GaussianNoiseTextures/GaussianNoiseTexture" + n + "x" + n + ".bin";
}

std::shared_ptr<pel::gpu::FloatTexture> WavesGenerator::GetNoiseTexture(int noiseSize)
{
    std::string name = noiseTextureName(noiseSize);
    std::string path = pel::AssetLibrary::pathOf(name);
    noiseFromFile_ = false;
    // A file that is not there is an ordinary case and goes unlogged, unlike one that is found but
    // cannot be used.
    if (!std::ifstream(path)) return GenerateNoiseTexture(noiseSize, false);

    NoiseImage image;
    std::string error;
    // A file that reads well but has the wrong size or channel count also ends up with an error
    // text, so the test below turns it away before its texels reach a texture of another shape.
    if (readNoiseFile(path, image, error) && (image.width != noiseSize || image.height != noiseSize || image.channels != 2))
        error = "holds " + std::to_string(image.width) + " x " + std::to_string(image.height) + " texels of " +
                std::to_string(image.channels) + " channels, not " + std::to_string(noiseSize) + " x " + std::to_string(noiseSize) +
                " of 2";
    if (!error.empty()) {
        pel::logLine(name, ": the noise file ", error, "; generating the noise instead");
        return GenerateNoiseTexture(noiseSize, false);
    }
    auto texture = std::make_shared<pel::gpu::FloatTexture>(noiseSize, noiseSize, 2, "GaussianNoise");
    texture->loadRawData(image.texels);
    texture->apply();
    noiseFromFile_ = true;
    return texture;
}

std::shared_ptr<pel::gpu::FloatTexture> WavesGenerator::GenerateNoiseTexture(int noiseSize, bool /*saveIntoAssetFile*/)
{
    auto texture = std::make_shared<pel::gpu::FloatTexture>(noiseSize, noiseSize, 2, "GaussianNoise");
    for (int x = 0; x < noiseSize; ++x)
        for (int y = 0; y < noiseSize; ++y) {
            // Drawn in two statements because C++ leaves the evaluation order of call arguments
            // open; this way the random sequence fills the channels in a fixed order.
            float a = NormalRandom();
            float b = NormalRandom();
            texture->setPixel(x, y, pel::Vec4(a, b, 0, 0));
        }
    texture->apply();
    return texture;
}

float WavesGenerator::NormalRandom()
{
    float u1 = pel::Random::value();
    // The uniform source includes 0, whose logarithm would make an infinite texel and a sea of NaNs.
    float u2 = pel::Random::value();
    while (u2 <= 0) u2 = pel::Random::value();
    return normalFromUniforms(u1, u2);
}

void WavesGenerator::requireShaders() const
{
    const std::pair<const char*, const pel::Asset<pel::gpu::ComputeShader>*> shaders[] = {
        {"fftShader", &fftShader},
        {"initialSpectrumShader", &initialSpectrumShader},
        {"timeDependentSpectrumShader", &timeDependentSpectrumShader},
        {"texturesMergerShader", &texturesMergerShader}};
    // Stops at the first unset shader and names its field, so several missing ones show up one at
    // a time.
    for (auto [field, shader] : shaders)
        if (!*shader) throw pel::MissingReference("MissingReference: " + gameObject().path() + ": WavesGenerator." + field + " is not set");
}

void WavesGenerator::reflect(pel::Reflector<WavesGenerator>& r)
{
    r.field("size", &WavesGenerator::size)
        .field("wavesSettingsArray", &WavesGenerator::wavesSettingsArray)
        .field("wavesSettings", &WavesGenerator::wavesSettings)
        .field("alwaysRecalculateInitials", &WavesGenerator::alwaysRecalculateInitials)
        .field("batchedFFT", &WavesGenerator::batchedFFT)
        .field("lengthScale0", &WavesGenerator::lengthScale0)
        .field("lengthScale1", &WavesGenerator::lengthScale1)
        .field("lengthScale2", &WavesGenerator::lengthScale2)
        .required("fftShader", &WavesGenerator::fftShader)
        .required("initialSpectrumShader", &WavesGenerator::initialSpectrumShader)
        .required("timeDependentSpectrumShader", &WavesGenerator::timeDependentSpectrumShader)
        .required("texturesMergerShader", &WavesGenerator::texturesMergerShader)
        .operation("SetWaveSettings", &WavesGenerator::SetWaveSettings);
}

PELAGORA_COMPONENT(WavesGenerator);

}
