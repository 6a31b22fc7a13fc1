// WavesCascade: one band of ocean wavelengths on an N x N grid over a tile of lengthScale metres:
// the initial spectrum from a preset, and each frame the displacement, derivatives and turbulence
// at a time, through four inverse FFTs of two packed fields each, held in a fields buffer (its own,
// or one it shares with the other cascades of its size), and the merge into the result textures
// with their mip chains.
#pragma once

#include <array>
#include <memory>

#include "engine/gpu/compute_buffer.h"
#include "engine/gpu/compute_shader.h"
#include "engine/gpu/texture.h"
#include "game/ocean/fast_fourier_transform.h"
#include "game/ocean/waves_settings.h"

namespace game {

class WavesCascade {
public:
    static constexpr int LOCAL_WORK_GROUPS_X = 8;
    static constexpr int LOCAL_WORK_GROUPS_Y = 8;

    using ShaderPtr = std::shared_ptr<pel::gpu::ComputeShader>;
    using TexturePtr = std::shared_ptr<pel::gpu::RenderTexture>;

    // Needs a GL context. gaussianNoise: N x N, two independent standard normal values per texel.
    WavesCascade(int size, ShaderPtr initialSpectrumShader, ShaderPtr timeDependentSpectrumShader, ShaderPtr texturesMergerShader,
                 std::shared_ptr<FastFourierTransform> fft, std::shared_ptr<pel::gpu::Texture> gaussianNoise);

    const TexturePtr& Displacement() const { return displacement_; }
    const TexturePtr& Derivatives() const { return derivatives_; }
    const TexturePtr& Turbulence() const { return turbulence_; }
    const std::shared_ptr<pel::gpu::Texture>& GaussianNoise() const { return gaussianNoise_; }
    const TexturePtr& PrecomputedData() const { return precomputedData_; }
    const TexturePtr& InitialSpectrum() const { return initialSpectrum_; }

    // The band cutoffLow <= |k| <= cutoffHigh (radians per metre) of the preset's spectra.
    void CalculateInitials(WavesSettings& wavesSettings, float lengthScale, float cutoffLow, float cutoffHigh);
    // A frame's waves: the amplitudes at `time`, the four fields' transforms and the merge. The
    // generator runs the three steps itself, so that cascades sharing a fields buffer are
    // transformed together.
    void CalculateWavesAtTime(float time);
    void WriteAmplitudes(float time);
    void TransformFields();
    void MergeResults();
    // From now on the four fields are pairs firstPair and firstPair + 1 of `fields`, a buffer of this
    // cascade's size. Resize gives the cascade a buffer of its own again.
    void ShareFields(FastFourierTransform::BufferPtr fields, int firstPair);
    static constexpr int FIELDS = 4;
    // Runs the cascade on another grid from now on, with that size's FFT: every texture keeps its
    // object (the material's bindings hold) with new, zeroed storage. CalculateInitials must follow.
    void Resize(int size, std::shared_ptr<FastFourierTransform> fft);
    int size() const { return size_; }
    // Releases the parameter buffer.
    void Dispose();

    float lambda = 0;

private:
    enum Kernel { InitialKernel, ConjugatedKernel, AmplitudesKernel, FillResultKernel, ReduceMipsKernel, KernelCount };
    enum Property {
        Size, LengthScale, CutoffLow, CutoffHigh, Noise, H0K, WavesData, H0, Time, Fields, FieldsView, FirstPair,
        Lambda, DisplacementProperty, DerivativesProperty, TurbulenceProperty, DeltaTime, SourceSize, Levels, PropertyCount
    };

    int groups() const { return size_ / LOCAL_WORK_GROUPS_X; }
    // Binds the result textures at `level` for a merge or mip pass, and the four levels below it
    // (the chain's last where it ends sooner); dispatches the pass over the level's blocks.
    void reduceFrom(int kernel, int level);
    // Binds this cascade's pairs of the fields buffer, both ways the kernel reaches them (stores and loads).
    void bindFields(pel::gpu::ComputeShader& shader, int kernel) const;

    int size_;
    ShaderPtr initialSpectrumShader_, timeDependentSpectrumShader_, texturesMergerShader_;
    std::shared_ptr<FastFourierTransform> fft_;
    std::shared_ptr<pel::gpu::Texture> gaussianNoise_;
    std::shared_ptr<pel::gpu::ComputeBuffer> paramsBuffer_;
    TexturePtr initialSpectrum_, precomputedData_, displacement_, derivatives_, turbulence_;
    TexturePtr buffer_;
    // The four packed fields in transform order, two to an element: Dx_Dz, Dy_Dxz, Dyx_Dyz, Dxx_Dzz,
    // from pair firstPair_ on.
    FastFourierTransform::BufferPtr fields_;
    int firstPair_ = 0;
    std::array<int, KernelCount> kernels_{};
    std::array<int, PropertyCount> ids_{};
    // DisplacementMip1 to 4, DerivativesMip1 to 4, TurbulenceMip1 to 4.
    std::array<std::array<int, 4>, 3> mipIds_{};
};

}
