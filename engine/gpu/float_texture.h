// FloatTexture: a texture whose float texels live on the CPU, read there with bilinear sampling and
// repeat wrapping (water-height queries), and uploaded to the GPU on apply() when shaders need it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/gpu/texture.h"

namespace pel::gpu {

class FloatTexture {
public:
    // channels: 1, 2 or 4. Texels start at zero.
    FloatTexture(int width, int height, int channels, std::string name = {});
    FloatTexture(const FloatTexture&) = delete;
    FloatTexture& operator=(const FloatTexture&) = delete;
    FloatTexture(FloatTexture&&) = default;
    FloatTexture& operator=(FloatTexture&&) = default;

    int width() const { return width_; }
    int height() const { return height_; }
    int channels() const { return channels_; }
    const std::string& name() const { return name_; }

    // Missing channels read as 0; x and y wrap.
    Vec4 pixel(int x, int y) const;
    void setPixel(int x, int y, const Vec4& value);
    // Texel centres sit at ((x + 0.5) / width, (y + 0.5) / height); coordinates wrap (repeat).
    Vec4 sampleBilinear(float u, float v) const;

    // Replaces every texel with raw data, rows from y = 0, channels interleaved. Throws GpuError when
    // the size is not width x height x channels.
    void loadRawData(std::span<const float> data);
    std::span<const float> rawData() const { return *data_; }

    // Uploads the texels to the GPU texture at its next use.
    void apply();
    // The GPU copy (created on first call), for binding to shaders. Point filtering, repeat wrapping.
    const std::shared_ptr<Texture>& texture();

private:
    int width_, height_, channels_;
    std::string name_;
    // Shared with the GPU copy, which uploads from it.
    std::shared_ptr<std::vector<float>> data_;
    std::shared_ptr<Texture> gpu_;
};

}
