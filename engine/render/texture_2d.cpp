// Image assets: decoding with stb_image and the upload with its mip chain.
#include "engine/render/texture_2d.h"

#include <stb_image.h>

#include "engine/gpu/gl.h"
#include "engine/scene/asset.h"

namespace pel {
namespace {

// Turns image files or a single colour into RGBA8 textures that keep their pixels in memory, top
// row first. The loaders registered at static initialisation lead to load(), which decodes the
// file and hands the bytes to the constructor; describe() fixes the format and sampling there.
// uploadContents() later copies the kept pixels into a GL texture, flipping the rows on the way.
gpu::TextureDesc describe(std::string name, int width, int height, bool srgb)
{
    gpu::TextureDesc desc;
    desc.name = std::move(name);
    desc.width = width;
    desc.height = height;
    desc.format = srgb ? gpu::TextureFormat::SRGBA8 : gpu::TextureFormat::RGBA8;
    desc.mips = width > 1 || height > 1;
    desc.filter = gpu::TextureFilter::Trilinear;
    desc.wrap = gpu::TextureWrap::Repeat;
    desc.anisotropy = 4;
    return desc;
}

[[maybe_unused]] const bool loaderRegistered = [] {
    AssetLibrary::registerLoader<Texture2D>(&Texture2D::load);
    // Registered for the base type as well, so a request for a gpu::Texture also decodes through
    // Texture2D::load.
    AssetLibrary::registerLoader<gpu::Texture>(
        [](const std::string& name, const std::string& path) -> std::shared_ptr<gpu::Texture> { return Texture2D::load(name, path); });
    return true;
}();

}

Texture2D::Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> rgba, bool srgb)
    : gpu::Texture(describe(std::move(name), width, height, srgb)), pixels_(std::move(rgba))
{
}

std::shared_ptr<Texture2D> Texture2D::load(const std::string& name, const std::string& path)
{
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb_image expand or convert to RGBA; channels receives the file's own
    // count and is not used.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        throw AssetError("no texture '" + name + "' (" + path + ": " + (reason ? reason : "cannot be read") + ")");
    }
    // Widening before multiplying avoids int overflow: 32768 x 32768 x 4 is 2^32 bytes.
    std::vector<std::uint8_t> pixels(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(data);
    return std::make_shared<Texture2D>(name, width, height, std::move(pixels));
}

std::shared_ptr<Texture2D> Texture2D::solid(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    return std::make_shared<Texture2D>(name, 1, 1, std::vector<std::uint8_t>{r, g, b, a}, false);
}

void Texture2D::uploadContents(unsigned glName) const
{
    // Image files store the top row first; texture coordinate v = 0 is the bottom row.
    std::vector<std::uint8_t> flipped(pixels_.size());
    auto row = static_cast<std::size_t>(width()) * 4;
    // With height 4, row 0 lands in row 3 and row 1 in row 2. pixels_ must hold width x height x 4
    // bytes, since the copy goes by the dimensions.
    for (int y = 0; y < height(); ++y)
        std::copy_n(&pixels_[static_cast<std::size_t>(y) * row], row, &flipped[static_cast<std::size_t>(height() - 1 - y) * row]);
    // Unpack alignment is context state; at 8, a 3-pixel row of 12 bytes would be read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTextureSubImage2D(glName, 0, 0, 0, width(), height(), GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // The smaller levels are computed from level 0, so this has to follow the upload.
    if (mipCount() > 1) glGenerateTextureMipmap(glName);
}

}
