// WavesSettings: the JONSWAP fetch relations, the authored-to-GPU conversion and the upload.
#include "game/ocean/waves_settings.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <sstream>

#include "engine/core/log.h"
#include "engine/gpu/property_id.h"

namespace game {

// Turns a preset's wind sea and swell from authored values into two GPU records and uploads them
// for a spectrum kernel, deriving each spectrum's energy scale and peak frequency from its wind
// speed and fetch. The property ids are looked up once, at construction. A caller should find
// problem() empty before uploading, because the formulas need positive inputs to give finite
// results.
WavesSettings::WavesSettings()
    : gravityId_(pel::gpu::propertyId("GravityAcceleration")),
      depthId_(pel::gpu::propertyId("Depth")),
      spectrumsId_(pel::gpu::propertyId("Spectrums"))
{
}

void WavesSettings::SetParametersToShader(pel::gpu::ComputeShader& shader, int kernel,
                                          const std::shared_ptr<pel::gpu::ComputeBuffer>& buffer)
{
    shader.setFloat(gravityId_, g);
    shader.setFloat(depthId_, depth);
    FillSettingsStruct(local, spectrums_[0]);
    FillSettingsStruct(swell, spectrums_[1]);
    // The records stay in the member array, so spectrums() returns what was last uploaded, or
    // zeros before the first call.
    buffer->setData(std::span<const SpectrumSettings>(spectrums_));
    shader.setBuffer(kernel, spectrumsId_, buffer);
}

void WavesSettings::FillSettingsStruct(const DisplaySpectrumSettings& display, SpectrumSettings& settings) const
{
    settings.scale = display.scale;
    // Degrees to radians: 90 becomes about 1.571.
    settings.angle = display.windDirection / 180 * 3.1415927f;
    settings.spreadBlend = display.spreadBlend;
    // An authored swell of 0 reaches the GPU as 0.01, and anything above 1 as 1.
    settings.swell = std::clamp(display.swell, 0.01f, 1.0f);
    settings.alpha = JonswapAlpha(g, display.fetch, display.windSpeed);
    settings.peakOmega = JonswapPeakFrequency(g, display.fetch, display.windSpeed);
    settings.gamma = display.peakEnhancement;
    settings.shortWavesFade = display.shortWavesFade;
}

float WavesSettings::JonswapAlpha(float g, float fetch, float windSpeed)
{
    // With g 9.81, fetch 100000 m and wind 10 m/s the base is 9810 and alpha about 0.0101; a
    // longer fetch lowers it.
    return 0.076f * std::pow(g * fetch / windSpeed / windSpeed, -0.22f);
}

float WavesSettings::JonswapPeakFrequency(float g, float fetch, float windSpeed)
{
    // The same inputs give a base near 10391 and a peak of about 1.04 rad/s. Zero wind or fetch
    // would make it infinite.
    return 22 * std::pow(fetch * windSpeed / g / g, -0.33f);
}

std::string WavesSettings::problem() const
{
    auto mustBePositive = [](const char* field, float value) {
        std::ostringstream out;
        out << field << " must be greater than 0, found ";
        pel::detail::appendLogValue(out, value);
        return out.str();
    };
    // Written as a negated comparison so that NaN is refused too. The first bad field is the one
    // reported, and a spectrum is checked even if its scale is 0.
    if (!(g > 0)) return mustBePositive("g", g);
    if (!(depth > 0)) return mustBePositive("depth", depth);
    if (!(local.windSpeed > 0)) return mustBePositive("local.windSpeed", local.windSpeed);
    if (!(local.fetch > 0)) return mustBePositive("local.fetch", local.fetch);
    if (!(swell.windSpeed > 0)) return mustBePositive("swell.windSpeed", swell.windSpeed);
    if (!(swell.fetch > 0)) return mustBePositive("swell.fetch", swell.fetch);
    return {};
}

void WavesSettings::reflect(pel::Reflector<WavesSettings>& r)
{
    r.field("g", &WavesSettings::g)
        .field("depth", &WavesSettings::depth)
        .field("lambda", &WavesSettings::lambda)
        .field("local", &WavesSettings::local)
        .field("swell", &WavesSettings::swell)
        .field("foamBias", &WavesSettings::foamBias)
        .field("foamGain", &WavesSettings::foamGain);
}

// The nested record first, so the preset's field descriptions name it.
PELAGORA_RECORD(DisplaySpectrumSettings);
PELAGORA_RECORD(WavesSettings);

}
