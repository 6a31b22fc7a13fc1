// WavesCascade: the initial-spectrum passes, and per frame the amplitudes, the four fields' inverse FFTs, the merge
// into the result textures and their mip chains; the fields buffer it may share.
#include "game/ocean/waves_cascade.h"

#include <algorithm>
#include <string>

#include "engine/core/time.h"
#include "engine/gpu/gpu_error.h"
#include "engine/gpu/property_id.h"

namespace game {

using pel::gpu::TextureFormat;

// Turns a wave spectrum into mipmapped displacement, derivative and turbulence textures on the
// GPU. CalculateInitials must run first: it fills the initial spectrum and wave data that every
// later frame reads. CalculateWavesAtTime then writes amplitudes into the fields buffer,
// inverse-transforms them there and merges them into the three results. Shaders are shared between
// cascades, so each pass sets its values and bindings again before dispatching. ShareFields can
// move the fields into a larger common buffer, and Resize returns to a private one.
WavesCascade::WavesCascade(int size, ShaderPtr initialSpectrumShader, ShaderPtr timeDependentSpectrumShader,
                           ShaderPtr texturesMergerShader, std::shared_ptr<FastFourierTransform> fft,
                           std::shared_ptr<pel::gpu::Texture> gaussianNoise)
    : size_(size),
      initialSpectrumShader_(std::move(initialSpectrumShader)),
      timeDependentSpectrumShader_(std::move(timeDependentSpectrumShader)),
      texturesMergerShader_(std::move(texturesMergerShader)),
      fft_(std::move(fft)),
      gaussianNoise_(std::move(gaussianNoise))
{
    // The order must match the property enum, because each name's position becomes its index in
    // ids_.
    const char* names[PropertyCount] = {"Size", "LengthScale", "CutoffLow", "CutoffHigh", "Noise", "H0K", "WavesData", "H0",
                                        "Time", "Fields", "FieldsView", "FirstPair", "Lambda", "Displacement", "Derivatives",
                                        "Turbulence", "DeltaTime", "SourceSize", "Levels"};
    for (int i = 0; i < PropertyCount; ++i) ids_[static_cast<std::size_t>(i)] = pel::gpu::propertyId(names[i]);
    kernels_[InitialKernel] = initialSpectrumShader_->findKernel("CalculateInitialSpectrum");
    kernels_[ConjugatedKernel] = initialSpectrumShader_->findKernel("CalculateConjugatedSpectrum");
    kernels_[AmplitudesKernel] = timeDependentSpectrumShader_->findKernel("CalculateAmplitudes");
    kernels_[FillResultKernel] = texturesMergerShader_->findKernel("FillResultTextures");
    kernels_[ReduceMipsKernel] = texturesMergerShader_->findKernel("ReduceMips");
    const char* results[3] = {"Displacement", "Derivatives", "Turbulence"};
    // Index k holds the name for the level k + 1 below the source, so k = 0 on the first result
    // gives "DisplacementMip1" and k = 3 "DisplacementMip4".
    for (std::size_t t = 0; t < 3; ++t)
        for (std::size_t k = 0; k < 4; ++k) mipIds_[t][k] = pel::gpu::propertyId(std::string(results[t]) + "Mip" + std::to_string(k + 1));

    auto create = [size](TextureFormat format, bool mips, const char* name) {
        return FastFourierTransform::CreateRenderTexture(size, format, mips, name);
    };
    initialSpectrum_ = create(TextureFormat::RGBA32F, false, "H0");
    precomputedData_ = create(TextureFormat::RGBA32F, false, "WavesData");
    // With mips: the ocean material filters the displacement to the cell size of each clipmap level.
    displacement_ = create(TextureFormat::RGBA32F, true, "Displacement");
    derivatives_ = create(TextureFormat::RGBA32F, true, "Derivatives");
    turbulence_ = create(TextureFormat::RGBA32F, true, "Turbulence");
    // Room for two spectrum records of 32 bytes each, 64 bytes in all.
    paramsBuffer_ = pel::gpu::ComputeBuffer::create(2, static_cast<int>(sizeof(SpectrumSettings)), "Spectrums");
    buffer_ = create(TextureFormat::RG32F, false, "H0K");
    fields_ = FastFourierTransform::CreateFieldsBuffer(size, FIELDS, "Fields");
}

// Needed again whenever the wave settings, length scale, cutoffs or size change, since the
// per-frame passes only read what is stored here. Lambda is also copied only here, so an edited
// setting has no effect on the merge until the next call.
void WavesCascade::CalculateInitials(WavesSettings& wavesSettings, float lengthScale, float cutoffLow, float cutoffHigh)
{
    pel::gpu::ComputeShader& shader = *initialSpectrumShader_;
    lambda = wavesSettings.lambda;
    // The three cascades share this shader: each sets every shader-wide value before its dispatches.
    shader.setInt(ids_[Size], size_);
    shader.setFloat(ids_[LengthScale], lengthScale);
    shader.setFloat(ids_[CutoffHigh], cutoffHigh);
    shader.setFloat(ids_[CutoffLow], cutoffLow);
    wavesSettings.SetParametersToShader(shader, kernels_[InitialKernel], paramsBuffer_);

    shader.setTexture(kernels_[InitialKernel], ids_[H0K], buffer_);
    shader.setTexture(kernels_[InitialKernel], ids_[WavesData], precomputedData_);
    shader.setTexture(kernels_[InitialKernel], ids_[Noise], gaussianNoise_);
    shader.dispatch(kernels_[InitialKernel], groups(), groups(), 1);

    // The second pass reads the H0K texture the first one has just filled and produces H0, the
    // form the amplitudes pass uses, so the two dispatches cannot swap places.
    shader.setTexture(kernels_[ConjugatedKernel], ids_[H0], initialSpectrum_);
    shader.setTexture(kernels_[ConjugatedKernel], ids_[H0K], buffer_);
    shader.dispatch(kernels_[ConjugatedKernel], groups(), groups(), 1);
}

// Each step consumes what the previous one left in the same region of the fields buffer, so the
// order is fixed.
void WavesCascade::CalculateWavesAtTime(float time)
{
    WriteAmplitudes(time);
    TransformFields();
    MergeResults();
}

void WavesCascade::WriteAmplitudes(float time)
{
    pel::gpu::ComputeShader& amplitudes = *timeDependentSpectrumShader_;
    const int kernel = kernels_[AmplitudesKernel];
    bindFields(amplitudes, kernel);
    amplitudes.setTexture(kernel, ids_[H0], initialSpectrum_);
    amplitudes.setTexture(kernel, ids_[WavesData], precomputedData_);
    amplitudes.setFloat(ids_[Time], time);
    amplitudes.setInt(ids_[Size], size_);
    amplitudes.dispatch(kernel, groups(), groups(), 1);
}

void WavesCascade::TransformFields()
{
    fft_->IFFT2DFields(fields_, FIELDS, false, true, firstPair_);
}

void WavesCascade::MergeResults()
{
    pel::gpu::ComputeShader& merger = *texturesMergerShader_;
    const int fill = kernels_[FillResultKernel];
    // The step comes from the engine clock, not from the time passed to CalculateWavesAtTime, so
    // merging twice in a frame applies the same step twice.
    merger.setFloat(ids_[DeltaTime], pel::Time::deltaTime());
    merger.setInt(ids_[Size], size_);
    bindFields(merger, fill);
    merger.setFloat(ids_[Lambda], lambda);
    // The merge fills level 0 and the four levels below it; each mip pass four more.
    reduceFrom(fill, 0);
    const int last = displacement_->mipCount() - 1;
    // With last = 9 the fill covers levels 0 to 4, the pass from 4 covers 5 to 8 and the pass from
    // 8 covers 9. With last = 4 the loop does not run.
    for (int level = 4; level < last; level += 4) reduceFrom(kernels_[ReduceMipsKernel], level);
}

void WavesCascade::bindFields(pel::gpu::ComputeShader& shader, int kernel) const
{
    // Both shader names refer to one buffer, and FirstPair tells the kernel where this cascade's
    // part of it begins.
    shader.setBuffer(kernel, ids_[Fields], fields_);
    shader.setBuffer(kernel, ids_[FieldsView], fields_);
    shader.setInt(ids_[FirstPair], firstPair_);
}

void WavesCascade::ShareFields(FastFourierTransform::BufferPtr fields, int firstPair)
{
    // A negative pair is refused separately, because adding the pair count could bring it back
    // above zero and pass the size test. The check precedes the assignments, so a throw leaves the
    // current buffer in use.
    if (!fields || firstPair < 0 ||
        static_cast<std::size_t>(firstPair + FastFourierTransform::pairsFor(FIELDS)) * FastFourierTransform::bytesPerPair(size_) >
            fields->sizeBytes())
        throw pel::gpu::GpuError("WavesCascade: fields buffer '" + (fields ? fields->name() : std::string("none")) + "' has no room for " +
                                 std::to_string(FIELDS) + " fields of " + std::to_string(size_) + " x " + std::to_string(size_) +
                                 " from pair " + std::to_string(firstPair));
    fields_ = std::move(fields);
    firstPair_ = firstPair;
}

void WavesCascade::reduceFrom(int kernel, int level)
{
    pel::gpu::ComputeShader& merger = *texturesMergerShader_;
    const int last = displacement_->mipCount() - 1;
    const TexturePtr* results[3] = {&displacement_, &derivatives_, &turbulence_};
    for (std::size_t t = 0; t < 3; ++t) {
        merger.setTexture(kernel, ids_[static_cast<std::size_t>(DisplacementProperty) + t], *results[t], level);
        // Near the end of the chain the spare slots are clamped to the last level, so every slot
        // has a valid mip bound; Levels carries how many are real.
        for (std::size_t k = 0; k < 4; ++k) merger.setTexture(kernel, mipIds_[t][k], *results[t], std::min(level + 1 + static_cast<int>(k), last));
    }
    const int levels = std::min(4, last - level);
    const int sourceSize = size_ >> level;
    // One block is the square of source texels that shrinks to a single texel of the lowest level
    // written. For size 256 from level 0, four levels give 16 x 16 = 256 blocks and 32 groups;
    // from level 4 the source is 16 wide, leaving one block and one group, thanks to the rounding
    // up.
    const int blocks = (sourceSize >> levels) * (sourceSize >> levels);
    merger.setInt(ids_[SourceSize], sourceSize);
    merger.setInt(ids_[Levels], levels);
    merger.dispatch(kernel, (blocks + 7) / 8, 1, 1);
}

void WavesCascade::Resize(int size, std::shared_ptr<FastFourierTransform> fft)
{
    // Checked before anything changes, so a mismatched FFT leaves the cascade at its old size.
    if (!fft || fft->size() != size)
        throw pel::gpu::GpuError("WavesCascade: resized to " + std::to_string(size) + " without an FFT of that size");
    size_ = size;
    fft_ = std::move(fft);
    for (const TexturePtr& texture : {initialSpectrum_, precomputedData_, displacement_, derivatives_, turbulence_, buffer_})
        texture->resize(size, size);
    // This drops any shared buffer, so ShareFields has to be called again after a resize, and
    // CalculateInitials too, as the spectrum depends on the size.
    fields_ = FastFourierTransform::CreateFieldsBuffer(size, FIELDS, "Fields");
    firstPair_ = 0;
}

void WavesCascade::Dispose()
{
    if (paramsBuffer_) paramsBuffer_->release();
}

}
