// Reading and writing the noise file format, byte by byte so the layout does not depend on the host.
#include "game/ocean/noise_file.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace game {
namespace {

constexpr char kTag[8] = {'P', 'E', 'L', 'N', 'O', 'I', 'S', 'E'};
// The tag and three 32-bit integers make 20 bytes, so the first float starts at byte 20.
constexpr std::size_t kHeaderBytes = 8 + 3 * 4;

std::uint32_t readU32(const unsigned char* p)
{
    // Each byte is widened to unsigned before its shift; a plain int would overflow when a top
    // byte of 128 or more moves up by 24. The bytes 0, 1, 0, 0 give 256.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
           static_cast<std::uint32_t>(p[3]) << 24;
}

void writeU32(std::vector<unsigned char>& out, std::uint32_t v)
{
    // Lowest byte first, the order readU32 expects.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

}

bool readNoiseFile(const std::string& path, NoiseImage& image, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length is tested first, since the comparison and the three header reads need those bytes
    // to exist.
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kTag, sizeof kTag) != 0) {
        error = "is not a noise file (no PELNOISE header)";
        return false;
    }
    std::uint32_t width = readU32(&bytes[8]), height = readU32(&bytes[12]), channels = readU32(&bytes[16]);
    // These limits let the sizes fit an int and hold the product below to 2^30 floats.
    if (width == 0 || height == 0 || channels == 0 || width > 16384 || height > 16384 || channels > 4) {
        error = "has a bad header (" + std::to_string(width) + " x " + std::to_string(height) + " x " + std::to_string(channels) + ")";
        return false;
    }
    std::size_t count = static_cast<std::size_t>(width) * height * channels;
    // The length must match exactly, so both a cut-off file and trailing bytes are refused. A 256
    // x 256 x 2 image takes 20 + 131072 * 4 = 524308 bytes.
    if (bytes.size() != kHeaderBytes + count * 4) {
        error = "is " + std::to_string(bytes.size()) + " bytes long, not the " + std::to_string(kHeaderBytes + count * 4) +
                " its header announces";
        return false;
    }
    // From here on image is overwritten, and a value that is not finite can still fail the read,
    // so callers must go by the return value.
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.channels = static_cast<int>(channels);
    image.texels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t bits = readU32(&bytes[kHeaderBytes + 4 * i]);
        std::memcpy(&image.texels[i], &bits, 4);
        if (!std::isfinite(image.texels[i])) {
            error = "holds a value that is not a finite number at float " + std::to_string(i);
            return false;
        }
    }
    return true;
}

// The header comes from the image's fields and the data from texels, whose length must be width x
// height x channels for readNoiseFile to accept the file.
bool writeNoiseFile(const std::string& path, const NoiseImage& image, std::string& error)
{
    std::vector<unsigned char> bytes(kTag, kTag + sizeof kTag);
    writeU32(bytes, static_cast<std::uint32_t>(image.width));
    writeU32(bytes, static_cast<std::uint32_t>(image.height));
    writeU32(bytes, static_cast<std::uint32_t>(image.channels));
    for (float v : image.texels) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        writeU32(bytes, bits);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

float normalFromUniforms(float u1, float u2)
{
    // The Box-Muller transform: u1 picks the angle and u2 the radius. With u2 = 0.1353 the radius
    // is sqrt(4) = 2, so u1 = 0 gives 2 and u1 = 0.5 gives -2.
    return std::cos(6.2831855f * u1) * std::sqrt(-2.0f * std::log(u2));
}

}
