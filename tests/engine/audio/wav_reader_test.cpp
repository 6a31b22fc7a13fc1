// Reading WAV files: the layouts found in the wild, and broken or unsupported files refused with
// the reason and the file's path.
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "engine/audio/detail/wav_reader.h"
#include "support/temp_assets.h"

namespace pel::test {
namespace {

using detail::parseWav;
using detail::WavError;

// Builds files in memory and parses them without touching the disk. The LIST chunk sits between
// the format and the data, so the reader has to find chunks by their ids and not by fixed offsets.
TEST(WavReader, ReadsMonoAndStereoPastOtherChunks)
{
    WavChunk list{"LIST", {'I', 'N', 'F', 'O', 'x'}};  // odd size: padded
    // The LIST body has 5 bytes and a pad byte that its size does not count. A reader that skips
    // just 5 would look for the data chunk one byte too early. The samples include both ends of
    // the 16-bit range.
    auto mono = parseWav(wavBytes({fmtChunk(1, 22050), list, dataChunk({0, 1000, -32768, 32767})}));
    EXPECT_EQ(mono.sampleRate, 22050);
    EXPECT_EQ(mono.channels, 1);
    EXPECT_EQ(mono.samples, (std::vector<std::int16_t>{0, 1000, -32768, 32767}));

    auto stereo = parseWav(wavBytes({fmtChunk(2, 44100), dataChunk({1, -1, 2, -2})}));
    EXPECT_EQ(stereo.channels, 2);
    // Samples are counted singly, not as frames: two stereo frames make 4 values.
    EXPECT_EQ(stereo.samples.size(), 4u);
}

TEST(WavReader, ReadsTheExtensibleHeaderWithAPcmSubformat)
{
    // Tag 0xFFFE says that the real format stands in the subformat at the end of the extension, so
    // the reader must look there before it accepts or refuses the file.
    WavChunk fmt = fmtChunk(1, 16000, 16, 0xFFFE);
    putU16(fmt.body, 22);      // extension size
    putU16(fmt.body, 16);      // valid bits
    putU32(fmt.body, 0x4);     // channel mask
    putU16(fmt.body, 1);       // subformat: PCM, then the rest of the GUID
    // These 14 bytes complete the 16-byte GUID. With 2 bytes of valid bits and 4 of channel mask,
    // the extension reaches the 22 bytes declared above.
    for (int i = 0; i < 14; ++i) fmt.body.push_back(0);
    auto wav = parseWav(wavBytes({fmt, dataChunk({5, 6})}));
    EXPECT_EQ(wav.sampleRate, 16000);
    EXPECT_EQ(wav.samples, (std::vector<std::int16_t>{5, 6}));
}

TEST(WavReader, RefusesWhatItCannotPlayWithTheReason)
{
    // Four mono samples take 8 bytes; cutting 3 off the end leaves the 5 of 8 that the last case
    // reports.
    auto cutShort = wavBytes({fmtChunk(1, 8000), dataChunk({1, 2, 3, 4})});
    cutShort.resize(cutShort.size() - 3);
    // Each file is paired with the exact message it must give. In the frame case, three samples
    // are 6 bytes while a stereo frame needs 4, so one frame is left half filled.
    const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
        {{'R', 'I', 'F', 'F'}, "not a WAV file (no RIFF/WAVE header)"},
        {wavBytes({dataChunk({1})}), "no fmt chunk"},
        {wavBytes({fmtChunk(1, 8000)}), "no data chunk"},
        {wavBytes({fmtChunk(1, 8000, 24), dataChunk({1, 2, 3})}), "24-bit samples (16-bit PCM is read)"},
        {wavBytes({fmtChunk(1, 8000, 32, 3), dataChunk({1, 2})}), "sample format 3 is not PCM (16-bit PCM is read)"},
        {wavBytes({fmtChunk(6, 8000), dataChunk({1, 2, 3, 4, 5, 6})}), "6 channels (mono or stereo is read)"},
        {wavBytes({fmtChunk(1, 0), dataChunk({1})}), "sample rate 0 Hz"},
        {wavBytes({fmtChunk(2, 8000), dataChunk({1, 2, 3})}), "the data chunk holds 6 bytes, not whole 4-byte frames"},
        {cutShort, "the data chunk is cut short (5 of 8 bytes)"},
    };
    for (const auto& [bytes, reason] : cases) {
        try {
            parseWav(bytes);
            // A non-fatal failure, so the remaining cases still run.
            ADD_FAILURE() << "read a file that should fail with: " << reason;
        } catch (const WavError& e) {
            // The parser gives the bare reason; clip name and path are added when a clip is loaded
            // through the library, as the next test shows.
            EXPECT_STREQ(e.what(), reason);
        }
    }
}

// Loading wraps the reason in the clip's name and its full path, whether the file cannot be opened
// or cannot be parsed. Both arrive as AssetError, so a caller has one type to catch.
TEST(WavReader, AMissingOrBrokenClipFailsAtLoadNamingItsPath)
{
    TempAssets assets;
    try {
        AssetLibrary::load<AudioClip>("sounds/none.wav");
        FAIL() << "loaded a clip that has no file";
    } catch (const AssetError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "audio clip 'sounds/none.wav': " + assets.path("sounds/none.wav") + ": cannot open the file");
    }
    // Sixteen bytes, longer than the 12-byte RIFF/WAVE header, so it is refused for its content
    // and not for its length.
    assets.write("sounds/text.wav", "this is no sound");
    try {
        AssetLibrary::load<AudioClip>("sounds/text.wav");
        FAIL() << "loaded a clip from a text file";
    } catch (const AssetError& e) {
        EXPECT_EQ(std::string(e.what()), "audio clip 'sounds/text.wav': " + assets.path("sounds/text.wav") +
                                             ": not a WAV file (no RIFF/WAVE header)");
    }
}

TEST(WavReader, AClipLoadsWithoutADevice)
{
    TempAssets assets;
    // 500 mono samples at 1000 Hz last 0.5 s. No audio system is started here, so loading must not
    // depend on one.
    writeFile(assets.path("sounds/beep.wav"), wavBytes({fmtChunk(1, 1000), dataChunk(std::vector<std::int16_t>(500, 7))}));
    auto clip = AssetLibrary::load<AudioClip>("sounds/beep.wav");
    EXPECT_EQ(clip->name(), "sounds/beep.wav");
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_EQ(clip->frames(), 500u);
}

}
}
