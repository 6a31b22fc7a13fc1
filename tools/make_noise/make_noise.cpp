// make_noise: writes the packaged Gaussian noise texture of the ocean, N x N texels of two
// independent standard normal values, from a fixed seed so that every build ships the same sea.
//
//   make_noise [size] [output]     (defaults: 256, GaussianNoiseTexture<size>x<size>.bin)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "game/ocean/noise_file.h"

namespace {

constexpr std::uint32_t kSeed = 20231205;

// Uniform in (0, 1] from the generator's raw 32 bits (std distributions differ between libraries;
// mt19937's output does not).
float uniform(std::mt19937& random)
{
    return static_cast<float>((static_cast<double>(random()) + 1.0) / 4294967296.0);
}

}

int main(int argc, char** argv)
{
    int size = argc > 1 ? std::atoi(argv[1]) : 256;
    if (size < 1 || (size & (size - 1)) != 0) {
        std::fprintf(stderr, "make_noise: the size must be a power of two, found '%s'\n", argc > 1 ? argv[1] : "");
        return 1;
    }
    std::string output = argc > 2 ? argv[2] : "GaussianNoiseTexture" + std::to_string(size) + "x" + std::to_string(size) + ".bin";

    std::mt19937 random(kSeed);
    game::NoiseImage image;
    image.width = image.height = size;
    image.channels = 2;
    image.texels.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 2);
    // Column by column, the order in which the game fills a noise texture it generates itself.
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            for (int c = 0; c < 2; ++c) {
                float u1 = uniform(random);
                float u2 = uniform(random);
                image.texels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 2 +
                             static_cast<std::size_t>(c)] = game::normalFromUniforms(u1, u2);
            }

    std::string error;
    if (!game::writeNoiseFile(output, image, error)) {
        std::fprintf(stderr, "make_noise: %s\n", error.c_str());
        return 1;
    }
    std::printf("make_noise: wrote %s (%d x %d, seed %u)\n", output.c_str(), size, size, kSeed);
    return 0;
}
