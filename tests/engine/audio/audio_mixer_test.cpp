// The mixer's exposed levels in decibels, the master gain they make, the listener's master volume,
// and mixer files.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_output.h"
#include "engine/core/log.h"
#include "support/temp_assets.h"

namespace pel::test {
namespace {

class AudioMixerTest : public ::testing::Test {
protected:
    // The listener's volume is static and outlives the test, so it is put back to 1 lest a later
    // test find its output scaled.
    ~AudioMixerTest() override { AudioListener::setMasterVolume(1); }
    // Built in memory with one parameter at 0 dB, so these tests need no file.
    AudioMixer mixer{"audio/mixer.json", {{"MasterVol", 0}}};
};

TEST_F(AudioMixerTest, MasterVolInDecibelsSetsTheMasterGain)
{
    // The gain is 10^(dB / 20): -20 dB gives 0.1, 6.0206 dB gives 2, and minus infinity gives
    // exact silence. The first pair goes the other way, from the wanted gain 0.75 to its level.
    // Levels above 0 dB amplify and are not capped at 1.
    const std::pair<float, float> cases[] = {
        {20 * std::log10(0.75f), 0.75f}, {0, 1}, {-20, 0.1f}, {6.0206f, 2}, {-INFINITY, 0}};
    for (auto [decibels, gain] : cases) {
        ASSERT_TRUE(mixer.setFloat("MasterVol", decibels));
        EXPECT_NEAR(mixer.masterGain(), gain, 1e-5f) << decibels << " dB";
        EXPECT_NEAR(AudioOutput::gain(), gain, 1e-5f) << decibels << " dB";
        // Starts at a value that is none of the levels above, so a getFloat that left it untouched
        // would show.
        float read = 1;
        EXPECT_TRUE(mixer.getFloat("MasterVol", read));
        // An exact comparison: the level is kept as it was set, not worked back from the gain, and
        // this holds for minus infinity too.
        EXPECT_EQ(read, decibels);
    }
}

TEST_F(AudioMixerTest, TheListenersMasterVolumeScalesTheOutputToo)
{
    mixer.setFloat("MasterVol", 20 * std::log10(0.75f));
    AudioListener::setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(AudioListener::masterVolume(), 0.5f);
    // The two factors multiply: 0.75 from the mixer times 0.5 from the listener.
    EXPECT_NEAR(AudioOutput::gain(), 0.375f, 1e-6f);
    AudioListener::setMasterVolume(0);
    EXPECT_FLOAT_EQ(AudioOutput::gain(), 0);
    // A negative volume is raised to 0, so it cannot turn the output's sign.
    AudioListener::setMasterVolume(-3);
    EXPECT_FLOAT_EQ(AudioListener::masterVolume(), 0);
}

TEST_F(AudioMixerTest, AnUnknownParameterOrANonLevelLogsOneLineAndChangesNothing)
{
    mixer.setFloat("MasterVol", -6);
    Log::Capture log;
    // A marker that must survive the failed getFloat, which may not write to its argument.
    float read = 42;
    EXPECT_FALSE(mixer.setFloat("MusicVol", 0));
    EXPECT_FALSE(mixer.getFloat("MusicVol", read));
    // NaN is refused although minus infinity is a valid level. The -6 set before must still be
    // there afterwards.
    EXPECT_FALSE(mixer.setFloat("MasterVol", NAN));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"AudioMixer 'audio/mixer.json': no exposed parameter named 'MusicVol'",
                                                     "AudioMixer 'audio/mixer.json': no exposed parameter named 'MusicVol'",
                                                     "AudioMixer 'audio/mixer.json': MasterVol cannot be nan dB"}));
    EXPECT_EQ(read, 42);
    EXPECT_TRUE(mixer.getFloat("MasterVol", read));
    EXPECT_EQ(read, -6);
}

TEST(AudioMixerFile, TheGamesMixerExposesMasterVolAtFullVolume)
{
    // Makes the load below read the game's file instead of taking a mixer already cached under
    // that path. The clearing at the end does the same for the tests that follow.
    AssetLibrary::clearCache();
    auto mixer = AssetLibrary::load<AudioMixer>("audio/mixer.json");
    // Starts off 0, so that the 0 checked below has to come from the mixer.
    float decibels = -1;
    EXPECT_TRUE(mixer->getFloat("MasterVol", decibels));
    EXPECT_EQ(decibels, 0);
    EXPECT_EQ(mixer->masterGain(), 1);
    AssetLibrary::clearCache();
}

TEST(AudioMixerFile, BrokenFilesFailNamingTheFileAndThePlace)
{
    // The messages give the index of the faulty entry under "exposed". A repeated name is reported
    // at the second entry, and an unknown key is an error rather than ignored.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "Mixer", "exposed": []})", "audio/m.json: expected \"type\": \"AudioMixer\""},
        {R"({"type": "AudioMixer"})", "audio/m.json: expected \"exposed\": [{\"name\": ...}, ...]"},
        {R"({"type": "AudioMixer", "exposed": [{"name": "MasterVol", "controls": "music"}]})",
         "audio/m.json: exposed[0]: \"controls\" must be \"master\" (the one bus there is)"},
        {R"({"type": "AudioMixer", "exposed": [{"name": "MasterVol", "controls": "master", "default": "loud"}]})",
         "audio/m.json: exposed[0].default: expected a level in decibels"},
        {R"({"type": "AudioMixer", "exposed": [{"name": "A", "controls": "master"}, {"name": "A", "controls": "master"}]})",
         "audio/m.json: exposed[1]: a second parameter named 'A'"},
        {R"({"type": "AudioMixer", "exposed": [], "volume": 1})", "audio/m.json: unknown key \"volume\""},
    };
    for (auto [text, expected] : cases) {
        // The folder lives for one case, so each load finds that case's text under the same path.
        TempAssets assets;
        assets.write("audio/m.json", text);
        try {
            AssetLibrary::load<AudioMixer>("audio/m.json");
            ADD_FAILURE() << "loaded " << text;
        } catch (const AssetError& e) {
            // The message has to begin with the expected text and may go on after it.
            EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
        }
    }
}

}
}
