// Texture2D: an image asset (PNG and the other formats stb_image reads), decoded at load and
// uploaded to the GPU on first use, with a full mip chain, trilinear filtering and repeat wrapping.
// Colour images are sRGB; name them in scene data and materials as "textures/deck.png".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gpu/texture.h"

namespace pel {

class Texture2D final : public gpu::Texture {
public:
    // rgba: width x height x 4 bytes, top row first (as image files store them).
    Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> rgba, bool srgb = true);

    // Throws AssetError naming the texture when the file is missing or not an image.
    static std::shared_ptr<Texture2D> load(const std::string& name, const std::string& path);
    // A 1 x 1 texture of one colour (the default for unset material textures).
    static std::shared_ptr<Texture2D> solid(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

private:
    void uploadContents(unsigned glName) const override;
    std::vector<std::uint8_t> pixels_;
};

}
