// Wave presets: the JONSWAP relations, the authored-to-GPU conversion, loading from a data file, and
// the four shipped presets growing rougher from Calm to High.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/asset.h"
#include "game/ocean/waves_settings.h"
#include "support/temp_assets.h"

namespace game {
namespace {

// The arguments are gravity, fetch and wind speed, in that order. All three are plain numbers, so
// swapping the last two would still compile.
TEST(WavesSettings, JonswapRelationsGiveTheFetchLimitedValues)
{
    // 0.076 * (10^2 / (100000 * 9.81))^0.22 = 0.076 * 0.13238 = 0.010061.
    EXPECT_NEAR(WavesSettings::JonswapAlpha(9.81f, 100000, 10), 0.010061f, 2e-6f);
    // 22 * (10 * 100000 / 9.81^2)^-0.33 = 1.03974. The rounded exponent matters: an exact third
    // would give about 1.008, far outside the tolerance.
    EXPECT_NEAR(WavesSettings::JonswapPeakFrequency(9.81f, 100000, 10), 1.03974f, 2e-5f);
    // Longer fetch: a smaller energy scale and a lower peak (an older, longer sea).
    EXPECT_LT(WavesSettings::JonswapAlpha(9.81f, 400000, 10), WavesSettings::JonswapAlpha(9.81f, 100000, 10));
    // Four times the fetch scales the peak by 4^-0.33, about 0.63, so it drops from 1.04 to about
    // 0.66 rad/s.
    EXPECT_LT(WavesSettings::JonswapPeakFrequency(9.81f, 400000, 10), WavesSettings::JonswapPeakFrequency(9.81f, 100000, 10));
}

TEST(WavesSettings, FillSettingsStructConvertsEachField)
{
    WavesSettings preset;
    // The derived alpha and peakOmega depend on the preset's own gravity, so it has to match the
    // 9.81 used in the expected values.
    preset.g = 9.81f;
    struct Case {
        float swell, windDirection, uploadedSwell, angle;
    };
    // Swell is held within 0.01..1: 0 is raised to 0.01, 2 is cut to 1 and 0.5 passes through.
    // Degrees become radians with the sign kept, so -180 gives -pi and not +pi.
    const Case cases[] = {{0, 90, 0.01f, 1.5707964f}, {2, -180, 1, -3.1415927f}, {0.5f, 0, 0.5f, 0}};
    for (const Case& c : cases) {
        // The values go by position: scale, wind speed, wind direction, fetch, spread blend,
        // swell, peak enhancement, short-wave fade. Reordering the struct's fields would still
        // compile, but the values would land in the wrong places.
        DisplaySpectrumSettings display{0.7f, 10, c.windDirection, 100000, 0.3f, c.swell, 3.3f, 0.02f};
        SpectrumSettings out;
        preset.FillSettingsStruct(display, out);
        EXPECT_FLOAT_EQ(out.swell, c.uploadedSwell) << "swell " << c.swell;
        EXPECT_FLOAT_EQ(out.angle, c.angle) << "windDirection " << c.windDirection;
        EXPECT_FLOAT_EQ(out.scale, 0.7f);
        EXPECT_FLOAT_EQ(out.spreadBlend, 0.3f);
        EXPECT_FLOAT_EQ(out.alpha, WavesSettings::JonswapAlpha(9.81f, 100000, 10));
        EXPECT_FLOAT_EQ(out.peakOmega, WavesSettings::JonswapPeakFrequency(9.81f, 100000, 10));
        EXPECT_FLOAT_EQ(out.gamma, 3.3f);
        EXPECT_FLOAT_EQ(out.shortWavesFade, 0.02f);
    }
}

TEST(WavesSettings, LoadsFromADataFileAndNamesBadFields)
{
    pel::test::TempAssets assets;
    // "swell" names both the second spectrum and a field inside each spectrum, hence
    // preset->swell.swell below. The two spectra hold different values, so reading one in place of
    // the other shows.
    assets.write("data/waves/test.json", R"({"type": "WavesSettings", "g": 9.81, "depth": 500, "lambda": 0.8,
        "local": {"scale": 1, "windSpeed": 12, "windDirection": 30, "fetch": 200000, "spreadBlend": 0.9,
                  "swell": 0.1, "peakEnhancement": 3.3, "shortWavesFade": 0.01},
        "swell": {"scale": 0.5, "windSpeed": 8, "windDirection": 60, "fetch": 800000, "spreadBlend": 1,
                  "swell": 1, "peakEnhancement": 1, "shortWavesFade": 0.01}})");
    auto preset = pel::AssetLibrary::load<WavesSettings>("data/waves/test.json");
    EXPECT_FLOAT_EQ(preset->depth, 500);
    EXPECT_FLOAT_EQ(preset->lambda, 0.8f);
    EXPECT_FLOAT_EQ(preset->local.windDirection, 30);
    EXPECT_FLOAT_EQ(preset->swell.fetch, 800000);
    EXPECT_FLOAT_EQ(preset->swell.swell, 1);
    EXPECT_EQ(preset->problem(), "");

    assets.write("data/waves/bad.json", R"({"type": "WavesSettings", "local": {"windSpeed": "fast"}})");
    // Loading has to throw. If it succeeds, FAIL ends the test; otherwise the message must lead to
    // the field through the object that holds it.
    try {
        pel::AssetLibrary::load<WavesSettings>("data/waves/bad.json");
        FAIL() << "a text wind speed loaded";
    } catch (const pel::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("local: windSpeed"), std::string::npos) << e.what();
    }
}

// One problem is reported at a time, in the order depth, local, swell. Each step breaks an earlier
// field and leaves the later ones broken, so the changed answer proves the order.
TEST(WavesSettings, ProblemNamesTheFirstFieldThatGivesNoFiniteWaves)
{
    WavesSettings preset;
    preset.g = 9.81f;
    preset.depth = 100;
    preset.local = {1, 10, 0, 100000, 1, 0, 3.3f, 0};
    // A scale of 0 is accepted, which allows a preset without swell; a fetch of 0 is not.
    preset.swell = {0, 5, 0, 100000, 1, 1, 1, 0};
    EXPECT_EQ(preset.problem(), "");
    preset.swell.fetch = 0;
    EXPECT_EQ(preset.problem(), "swell.fetch must be greater than 0, found 0");
    preset.local.windSpeed = -2.5f;
    EXPECT_EQ(preset.problem(), "local.windSpeed must be greater than 0, found -2.5");
    preset.depth = 0;
    EXPECT_EQ(preset.problem(), "depth must be greater than 0, found 0");
}

// Significant wave height of the wind sea alone from the JONSWAP moments (deep water): rises with
// the preset's roughness. The integral is done here numerically over omega.
double significantHeight(const WavesSettings& preset, const DisplaySpectrumSettings& s)
{
    double alpha = WavesSettings::JonswapAlpha(preset.g, s.fetch, s.windSpeed);
    double wp = WavesSettings::JonswapPeakFrequency(preset.g, s.fetch, s.windSpeed);
    double m0 = 0, dw = 0.0005;
    // Midpoint rule: starting at dw / 2 avoids w = 0, where the division by w^5 and the
    // exponential would combine to NaN. Above 20 rad/s the spectrum falls as w^-5 and adds next to
    // nothing.
    for (double w = dw / 2; w < 20; w += dw) {
        // The peak is narrower on its low-frequency side.
        double sigma = w <= wp ? 0.07 : 0.09;
        // r is 1 at the peak, where the density is multiplied by the full peakEnhancement, and
        // fades to 0 away from it, where the factor becomes 1.
        double r = std::exp(-(w - wp) * (w - wp) / (2 * sigma * sigma * wp * wp));
        m0 += alpha * preset.g * preset.g / std::pow(w, 5) * std::exp(-1.25 * std::pow(wp / w, 4)) *
              std::pow(s.peakEnhancement, r) * dw;
    }
    // The scale multiplies energy, not height: a scale of 4 doubles the result.
    return 4 * std::sqrt(s.scale * m0);
}

TEST(WavesSettings, ShippedPresetsGrowRougherFromCalmToHigh)
{
    const char* names[] = {"data/waves/Calm.json", "data/waves/Medium.json", "data/waves/MedHigh.json", "data/waves/High.json"};
    double previousHeight = 0;
    // Starting lambda at -1 lets the first preset have 0. Lambda may repeat between neighbours,
    // while wind speed and height must strictly rise.
    float previousWind = 0, previousLambda = -1;
    for (const char* name : names) {
        auto preset = pel::AssetLibrary::load<WavesSettings>(name);
        EXPECT_EQ(preset->problem(), "") << name;
        double height = significantHeight(*preset, preset->local);
        EXPECT_GT(height, previousHeight) << name;
        EXPECT_GT(preset->local.windSpeed, previousWind) << name;
        EXPECT_GE(preset->lambda, previousLambda) << name;
        previousHeight = height;
        previousWind = preset->local.windSpeed;
        previousLambda = preset->lambda;
    }
}

}
}
