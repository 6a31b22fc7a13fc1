// GPU copies between a float texture's level 0 and a stretch of a compute buffer, texels packed row
// after row with no padding: for kernels that work on buffers between kernels that work on images.
#pragma once

#include <cstddef>

#include "engine/gpu/compute_buffer.h"
#include "engine/gpu/texture.h"

namespace pel::gpu {

// The bytes level 0 of a float texture (RGBA32F, RG32F or R32F) takes in a buffer.
std::size_t floatTextureBytes(const Texture& texture);

// Both throw GpuError for a texture that is not of a float format, or a stretch past the buffer's end.
void copyTextureToBuffer(const Texture& texture, const ComputeBuffer& buffer, std::size_t byteOffset);
void copyBufferToTexture(const ComputeBuffer& buffer, std::size_t byteOffset, const Texture& texture);

}
