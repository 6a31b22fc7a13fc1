// CPU-side float textures: texel access, bilinear sampling and the upload to the GPU.
#include "engine/gpu/float_texture.h"

#include <cmath>

#include "engine/gpu/gl.h"
#include "engine/gpu/gpu_error.h"

namespace pel::gpu {
namespace {

// Holds float texels in a CPU vector that pixel, setPixel and sampleBilinear address with wrapping
// coordinates, and that a GPU texture made on demand uploads from. Both sides share the one
// vector, so edits are made in place and apply marks the texture as changed. The wrap helper
// corrects the remainder, which takes the sign of i in C++: for n = 4, -1 gives 3 and 5 gives 1.
int wrap(int i, int n)
{
    int r = i % n;
    return r < 0 ? r + n : r;
}

// The constructor admits only 1, 2 or 4 channels, so the last case means 4.
TextureFormat formatFor(int channels)
{
    return channels == 1 ? TextureFormat::R32F : channels == 2 ? TextureFormat::RG32F : TextureFormat::RGBA32F;
}

class UploadedTexture final : public Texture {
public:
    UploadedTexture(TextureDesc desc, std::shared_ptr<std::vector<float>> texels)
        : Texture(std::move(desc)), texels_(std::move(texels))
    {
    }
    void changed() { markContentsChanged(); }

private:
    void uploadContents(unsigned glName) const override
    {
        // A row of floats is a whole multiple of 4 bytes, so this alignment adds no padding. It is
        // set each time because it is context-wide state.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTextureSubImage2D(glName, 0, 0, 0, width(), height(), glPixelFormat(channelCount(format())), GL_FLOAT,
                            texels_->data());
    }
    // Shared ownership keeps the texels alive for uploads even if the FloatTexture is destroyed
    // first.
    std::shared_ptr<std::vector<float>> texels_;
};

}

FloatTexture::FloatTexture(int width, int height, int channels, std::string name)
    : width_(width), height_(height), channels_(channels), name_(std::move(name))
{
    // Checked before the size is computed, where a negative value would turn into a huge one. The
    // text uses name_ because name has been moved from.
    if (width < 1 || height < 1 || (channels != 1 && channels != 2 && channels != 4))
        throw GpuError("float texture '" + name_ + "': bad size " + std::to_string(width) + " x " + std::to_string(height) +
                       " x " + std::to_string(channels) + " (channels are 1, 2 or 4)");
    data_ = std::make_shared<std::vector<float>>(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(channels), 0.0f);
}

Vec4 FloatTexture::pixel(int x, int y) const
{
    // Rows are stored one after another with channels interleaved: with width 4 and 2 channels,
    // pixel (1, 2) starts at (2 * 4 + 1) * 2 = 18.
    const float* p = &(*data_)[(static_cast<std::size_t>(wrap(y, height_)) * static_cast<std::size_t>(width_) +
                             static_cast<std::size_t>(wrap(x, width_))) *
                            static_cast<std::size_t>(channels_)];
    Vec4 v(0);
    for (int c = 0; c < channels_; ++c) v[c] = p[c];
    return v;
}

void FloatTexture::setPixel(int x, int y, const Vec4& value)
{
    float* p = &(*data_)[(static_cast<std::size_t>(wrap(y, height_)) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(wrap(x, width_))) *
                      static_cast<std::size_t>(channels_)];
    for (int c = 0; c < channels_; ++c) p[c] = value[c];
}

Vec4 FloatTexture::sampleBilinear(float u, float v) const
{
    // The half shift puts whole numbers on texel centres: with width 4, u = 0.125 gives 0, exactly
    // texel 0, while u = 0 gives -0.5, an even blend of texels 3 and 0.
    float x = u * static_cast<float>(width_) - 0.5f;
    float y = v * static_cast<float>(height_) - 0.5f;
    // floor, not a cast, which would round -0.5 up to 0 and make the blend weight negative.
    float fx = std::floor(x), fy = std::floor(y);
    float tx = x - fx, ty = y - fy;
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    Vec4 a = glm::mix(pixel(x0, y0), pixel(x0 + 1, y0), tx);
    Vec4 b = glm::mix(pixel(x0, y0 + 1), pixel(x0 + 1, y0 + 1), tx);
    return glm::mix(a, b, ty);
}

void FloatTexture::loadRawData(std::span<const float> data)
{
    if (data.size() != data_->size())
        throw GpuError("float texture '" + name_ + "': raw data of " + std::to_string(data.size()) + " floats, expected " +
                       std::to_string(data_->size()) + " (" + std::to_string(width_) + " x " + std::to_string(height_) +
                       " x " + std::to_string(channels_) + ")");
    // Copies into the existing vector, since the GPU copy holds the same one; apply is still
    // needed for shaders to see it.
    std::copy(data.begin(), data.end(), data_->begin());
}

void FloatTexture::apply()
{
    texture();
    // The cast holds because texture(), called just above, creates gpu_ as an UploadedTexture.
    static_cast<UploadedTexture&>(*gpu_).changed();
}

const std::shared_ptr<Texture>& FloatTexture::texture()
{
    if (!gpu_) {
        TextureDesc desc;
        desc.name = name_;
        desc.width = width_;
        desc.height = height_;
        desc.format = formatFor(channels_);
        desc.filter = TextureFilter::Point;
        desc.wrap = TextureWrap::Repeat;
        gpu_ = std::make_shared<UploadedTexture>(std::move(desc), data_);
    }
    return gpu_;
}

}
