// Reading 16-bit PCM WAV files: the RIFF header, the "fmt " and "data" chunks; others are skipped.
#include "engine/audio/detail/wav_reader.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace pel::detail {
namespace {

// Turns the bytes of a WAV file into interleaved 16-bit samples, or throws WavError. readWavFile
// loads the whole file, passes it to parseWav and puts the path in front of any error. parseWav
// first walks the chunks, noting where the format and the samples lie, and checks them only
// afterwards, so their order in the file does not matter. The noted pointers lead into the
// caller's bytes; the samples are copied out, so the result outlives them.
constexpr std::uint16_t formatPcm = 1;
constexpr std::uint16_t formatExtensible = 0xFFFE;

// Builds the value from little-endian bytes whatever the host's byte order or the pointer's
// alignment: 44 AC in hex gives 0xAC44, 44100.
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t u32(const std::uint8_t* p)
{
    // Each byte is widened before shifting, since a top byte of 128 or more shifted by 24 would
    // overflow a signed int.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}

WavData parseWav(const std::vector<std::uint8_t>& bytes)
{
    const std::size_t size = bytes.size();
    const std::uint8_t* b = bytes.data();
    // The length test comes first so that the comparisons stay inside the buffer.
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        throw WavError("not a WAV file (no RIFF/WAVE header)");

    const std::uint8_t* fmt = nullptr;
    std::size_t fmtSize = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    // The RIFF size field is often wrong in the wild; the chunks are walked to the file's real end.
    for (std::size_t at = 12; at + 8 <= size;) {
        std::string id(reinterpret_cast<const char*>(b + at), 4);
        std::size_t chunkSize = u32(b + at + 4);
        // With a body at 20 and a size of 5, the next header is at 26. Fewer than 8 bytes left at
        // the end are ignored.
        std::size_t body = at + 8;
        // Compares with the bytes left instead of adding to body, so a huge size cannot wrap
        // around. The loop condition keeps body within size.
        if (chunkSize > size - body) {
            if (id == "data")
                throw WavError("the data chunk is cut short (" + std::to_string(size - body) + " of " +
                               std::to_string(chunkSize) + " bytes)");
            throw WavError("the '" + id + "' chunk runs past the end of the file");
        }
        if (id == "fmt ") {
            // A repeated chunk replaces the earlier one.
            fmt = b + body;
            fmtSize = chunkSize;
        } else if (id == "data") {
            data = b + body;
            dataSize = chunkSize;
        }
        // Chunks are padded to an even size.
        at = body + chunkSize + (chunkSize & 1);
    }
    if (!fmt) throw WavError("no fmt chunk");
    // 16 bytes cover the fields read below, the last being the bit depth at offset 14.
    if (fmtSize < 16) throw WavError("the fmt chunk is too short (" + std::to_string(fmtSize) + " bytes)");
    if (!data) throw WavError("no data chunk");

    std::uint16_t format = u16(fmt);
    // The extensible form keeps the real format in the first two bytes of its sub-format, at
    // offset 24. A shorter chunk keeps 0xFFFE and is refused below.
    if (format == formatExtensible && fmtSize >= 26) format = u16(fmt + 24);
    const int channels = u16(fmt + 2);
    const std::uint32_t rate = u32(fmt + 4);
    const int bits = u16(fmt + 14);
    if (format != formatPcm) throw WavError("sample format " + std::to_string(format) + " is not PCM (16-bit PCM is read)");
    if (bits != 16) throw WavError(std::to_string(bits) + "-bit samples (16-bit PCM is read)");
    if (channels != 1 && channels != 2) throw WavError(std::to_string(channels) + " channels (mono or stereo is read)");
    if (rate == 0 || rate > 384000) throw WavError("sample rate " + std::to_string(rate) + " Hz");
    // A stereo frame is 4 bytes, so 10 bytes of data are refused; 0 bytes pass and give no
    // samples.
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * 2;
    if (dataSize % frameBytes != 0)
        throw WavError("the data chunk holds " + std::to_string(dataSize) + " bytes, not whole " +
                       std::to_string(frameBytes) + "-byte frames");

    WavData wav;
    wav.sampleRate = static_cast<int>(rate);
    wav.channels = channels;
    wav.samples.resize(dataSize / 2);
    // The cast restores the sign: 0xFFFF becomes -1.
    for (std::size_t i = 0; i < wav.samples.size(); ++i) wav.samples[i] = static_cast<std::int16_t>(u16(data + 2 * i));
    return wav;
}

WavData readWavFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw WavError(path + ": cannot open the file");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return parseWav(bytes);
    } catch (const WavError& e) {
        throw WavError(path + ": " + e.what());
    }
}

}
