// WavesSettings: one sea-state preset (gravity, depth, choppiness, a wind sea and a swell spectrum, foam),
// a data record loaded from assets/data/waves/*.json, and its upload to a spectrum kernel.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/gpu/compute_buffer.h"
#include "engine/gpu/compute_shader.h"
#include "game/ocean/spectrum_settings.h"

namespace game {

class WavesSettings {
public:
    float g = 0;
    float depth = 0;
    float lambda = 0;
    DisplaySpectrumSettings local;
    DisplaySpectrumSettings swell;
    // Foam where the surface is compressed: the ocean material shows foamGain (foamBias - J), J the
    // Jacobian of the horizontal displacement (below 0 where the surface folds over), summed over the
    // cascades as 1 - J and held a while where it peaked. Sent as the global "FoamBias", "FoamGain".
    float foamBias = 0;
    float foamGain = 1;

    WavesSettings();

    // Sets "GravityAcceleration" and "Depth" on the shader and binds the two spectrum records
    // (local first, then swell) to the kernel as "Spectrums"; buffer: 2 elements of stride 32.
    void SetParametersToShader(pel::gpu::ComputeShader& shader, int kernel, const std::shared_ptr<pel::gpu::ComputeBuffer>& buffer);

    // The GPU record of one authored spectrum.
    void FillSettingsStruct(const DisplaySpectrumSettings& display, SpectrumSettings& settings) const;

    // Fetch-limited JONSWAP energy scale and peak angular frequency, in single precision.
    static float JonswapAlpha(float g, float fetch, float windSpeed);
    static float JonswapPeakFrequency(float g, float fetch, float windSpeed);

    // Why this preset would give no finite waves ("local.windSpeed must be greater than 0, found 0"),
    // or empty. The generator refuses such a preset.
    std::string problem() const;

    const std::array<SpectrumSettings, 2>& spectrums() const { return spectrums_; }

    static void reflect(pel::Reflector<WavesSettings>& r);

private:
    std::array<SpectrumSettings, 2> spectrums_{};
    int gravityId_, depthId_, spectrumsId_;
};

}
