// Reading 16-bit PCM WAV files (RIFF), mono or stereo. Anything else is refused with the reason.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace pel::detail {

struct WavData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;  // interleaved
};

class WavError : public std::runtime_error {
public:
    explicit WavError(const std::string& what) : std::runtime_error(what) {}
};

// Throws WavError with the reason (without the path: the caller names the file).
WavData parseWav(const std::vector<std::uint8_t>& bytes);
// Throws WavError "<path>: <reason>", also when the file cannot be read.
WavData readWavFile(const std::string& path);

}
