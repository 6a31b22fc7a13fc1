// Texture <-> buffer copies through the pixel pack and unpack bindings, which are left unbound.
#include "engine/gpu/buffer_texture_copy.h"

#include <string>

#include "engine/gpu/gl.h"
#include "engine/gpu/gpu_error.h"

namespace pel::gpu {
namespace {

// Both copies call this before binding anything, so a throw leaves the GL bindings as they were.
// The direction word only serves the message.
void checkStretch(const Texture& texture, const ComputeBuffer& buffer, std::size_t byteOffset, const char* direction)
{
    std::size_t bytes = floatTextureBytes(texture);
    // Comparing with the room left, not with byteOffset + bytes, avoids wrap-around for huge
    // offsets, and the first test keeps the subtraction from going below zero. A 100-byte buffer
    // at offset 40 has room for 60.
    if (byteOffset > buffer.sizeBytes() || bytes > buffer.sizeBytes() - byteOffset)
        throw GpuError(std::string("copying texture '") + texture.name() + "' " + direction + " buffer '" + buffer.name() + "': " +
                       std::to_string(bytes) + " bytes at offset " + std::to_string(byteOffset) + " run past its " +
                       std::to_string(buffer.sizeBytes()));
}

}

std::size_t floatTextureBytes(const Texture& texture)
{
    TextureFormat format = texture.format();
    if (format != TextureFormat::RGBA32F && format != TextureFormat::RG32F && format != TextureFormat::R32F)
        throw GpuError("texture '" + texture.name() + "' is " + formatName(format) + ", not a float format a buffer copy takes");
    // Each factor is widened before multiplying, so large textures do not overflow int. A 256 x
    // 256 RGBA32F texture takes 256 * 256 * 4 * 4 = 1048576 bytes.
    return static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height()) *
           static_cast<std::size_t>(channelCount(format)) * sizeof(float);
}

void copyTextureToBuffer(const Texture& texture, const ComputeBuffer& buffer, std::size_t byteOffset)
{
    checkStretch(texture, buffer, byteOffset, "into");
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer.glName());
    // With a pack buffer bound, the last argument is an offset into that buffer, not a memory
    // address. The size before it is the room from that offset to the buffer's end.
    glGetTextureImage(texture.glName(), 0, glPixelFormat(channelCount(texture.format())), GL_FLOAT,
                      static_cast<GLsizei>(buffer.sizeBytes() - byteOffset), reinterpret_cast<void*>(byteOffset));
    // While a pack buffer stays bound, later texture readbacks would treat their memory pointers
    // as buffer offsets.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

void copyBufferToTexture(const ComputeBuffer& buffer, std::size_t byteOffset, const Texture& texture)
{
    checkStretch(texture, buffer, byteOffset, "from");
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer.glName());
    // Here too the pointer is an offset, into the unpack buffer. The whole of level 0 is
    // overwritten.
    glTextureSubImage2D(texture.glName(), 0, 0, 0, texture.width(), texture.height(), glPixelFormat(channelCount(texture.format())),
                        GL_FLOAT, reinterpret_cast<const void*>(byteOffset));
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

}
