// Test support for the audio tests: WAV files built byte by byte, and clips made in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/scene/asset.h"

namespace pel::test {

// The id must be exactly four characters, since wavBytes writes it as it stands. The body excludes
// the chunk's header and padding.
struct WavChunk {
    std::string id;
    std::vector<std::uint8_t> body;
};

// Little-endian, as WAV requires: 0x1234 is written as 34 12. Bits above the low sixteen are
// dropped.
inline void putU16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8 & 0xFF));
}
inline void putU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    // The low half goes first, which makes the four bytes little-endian as well.
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

// Format 1 is plain PCM. The byte rate and the frame size are derived from the other values: 2
// channels at 44100 Hz with 16 bits give 176400 bytes per second and 4 bytes per frame. Other bits
// or formats make headers that do not fit dataChunk's 16-bit samples.
inline WavChunk fmtChunk(unsigned channels, std::uint32_t rate, unsigned bits = 16, unsigned format = 1)
{
    WavChunk c{"fmt ", {}};
    putU16(c.body, format);
    putU16(c.body, channels);
    putU32(c.body, rate);
    putU32(c.body, rate * channels * bits / 8);
    putU16(c.body, channels * bits / 8);
    putU16(c.body, bits);
    return c;
}

inline WavChunk dataChunk(const std::vector<std::int16_t>& samples)
{
    WavChunk c{"data", {}};
    // The cast keeps the two's complement bits, so -1 is stored as FF FF.
    for (std::int16_t s : samples) putU16(c.body, static_cast<std::uint16_t>(s));
    return c;
}

// RIFF/WAVE around the chunks, each padded to an even size.
inline std::vector<std::uint8_t> wavBytes(const std::vector<WavChunk>& chunks)
{
    std::vector<std::uint8_t> body{'W', 'A', 'V', 'E'};
    for (const WavChunk& c : chunks) {
        body.insert(body.end(), c.id.begin(), c.id.end());
        // The size is that of the body without the padding byte, which follows the body uncounted.
        putU32(body, static_cast<std::uint32_t>(c.body.size()));
        body.insert(body.end(), c.body.begin(), c.body.end());
        if (c.body.size() % 2) body.push_back(0);
    }
    std::vector<std::uint8_t> file{'R', 'I', 'F', 'F'};
    // Counts "WAVE" and the chunks but not these first 8 bytes. A 16-byte fmt chunk and 4 bytes of
    // data give 4 + 24 + 12 = 40 in a file of 48 bytes.
    putU32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps bytes equal to a newline from being translated on Windows. The temporary
    // stream closes at the end of the statement, so the file can be read right after.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A silent mono clip of that length at 1 kHz, made in memory.
inline Asset<AudioClip> silentClip(const std::string& name, float seconds)
{
    // One sample per millisecond: 5 s make 5000 samples, and a fraction of a millisecond is cut
    // off.
    auto samples = std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000), 0);
    return Asset<AudioClip>(std::make_shared<AudioClip>(name, 1000, 1, std::move(samples)), name);
}

}
