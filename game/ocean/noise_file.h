// The packaged Gaussian noise file: an 8-byte tag "PELNOISE", then width, height and channel count as
// little-endian 32-bit integers, then width x height x channels little-endian 32-bit floats, rows
// from y = 0, channels interleaved. Standard library only, so the noise tool builds without the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct NoiseImage {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<float> texels;
};

// Reads a noise file; on failure returns false with the reason ("not a noise file", "holds 128 x 128"...).
bool readNoiseFile(const std::string& path, NoiseImage& image, std::string& error);
bool writeNoiseFile(const std::string& path, const NoiseImage& image, std::string& error);

// The normal deviate of the game's generator from two uniforms: cos(2 pi u1) sqrt(-2 ln u2), u2 > 0.
float normalFromUniforms(float u1, float u2);

}
