// The two descriptions of one wave spectrum: the authored one, and the 32-byte record the GPU reads.
#pragma once

#include "engine/scene/reflection.h"

namespace game {

// One directional wave spectrum as a preset author writes it.
struct DisplaySpectrumSettings {
    float scale = 0;
    float windSpeed = 0;      // m/s, > 0
    float windDirection = 0;  // degrees
    float fetch = 0;          // m, > 0
    float spreadBlend = 0;
    float swell = 0;
    float peakEnhancement = 0;
    float shortWavesFade = 0;

    static void reflect(pel::Reflector<DisplaySpectrumSettings>& r)
    {
        r.field("scale", &DisplaySpectrumSettings::scale)
            .field("windSpeed", &DisplaySpectrumSettings::windSpeed)
            .field("windDirection", &DisplaySpectrumSettings::windDirection)
            .field("fetch", &DisplaySpectrumSettings::fetch)
            .field("spreadBlend", &DisplaySpectrumSettings::spreadBlend)
            .field("swell", &DisplaySpectrumSettings::swell)
            .field("peakEnhancement", &DisplaySpectrumSettings::peakEnhancement)
            .field("shortWavesFade", &DisplaySpectrumSettings::shortWavesFade);
    }
};

// Element of the "Spectrums" buffer; the kernels read these eight floats in this order.
struct SpectrumSettings {
    float scale = 0;
    float angle = 0;  // radians
    float spreadBlend = 0;
    float swell = 0;
    float alpha = 0;
    float peakOmega = 0;
    float gamma = 0;
    float shortWavesFade = 0;
};
static_assert(sizeof(SpectrumSettings) == 32, "the Spectrums buffer has a stride of 32 bytes");

}
