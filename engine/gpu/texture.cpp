// Texture creation, parameters, mip generation and GPU copies.
#include "engine/gpu/texture.h"

#include <algorithm>
#include <cmath>

#include "engine/gpu/gl.h"
#include "engine/gpu/gpu_error.h"

namespace pel::gpu {

// Manages 2D textures whose GL object is made on demand: a texture starts as a description, and
// glName() creates the storage, sets the sampling parameters and uploads contents when no live
// object exists. Operations that need the GL object go through glName(), while changing the size
// drops the object so that the next call builds a new one. Render textures ask for theirs in the
// constructor, and so need a current context from the start.
int channelCount(TextureFormat format)
{
    switch (format) {
    case TextureFormat::RG32F: return 2;
    case TextureFormat::R32F:
    case TextureFormat::Depth32F: return 1;
    default: return 4;
    }
}

const char* formatName(TextureFormat format)
{
    // With no default case, compilers can warn when a new format is not handled here.
    switch (format) {
    case TextureFormat::RGBA32F: return "RGBA32F";
    case TextureFormat::RG32F: return "RG32F";
    case TextureFormat::R32F: return "R32F";
    case TextureFormat::RGBA16F: return "RGBA16F";
    case TextureFormat::RGBA8: return "RGBA8";
    case TextureFormat::SRGBA8: return "SRGBA8";
    case TextureFormat::Depth32F: return "Depth32F";
    }
    return "?";
}

GLenum glInternalFormat(TextureFormat format)
{
    switch (format) {
    case TextureFormat::RGBA32F: return GL_RGBA32F;
    case TextureFormat::RG32F: return GL_RG32F;
    case TextureFormat::R32F: return GL_R32F;
    case TextureFormat::RGBA16F: return GL_RGBA16F;
    case TextureFormat::RGBA8: return GL_RGBA8;
    case TextureFormat::SRGBA8: return GL_SRGB8_ALPHA8;
    case TextureFormat::Depth32F: return GL_DEPTH_COMPONENT32F;
    }
    return GL_RGBA32F;
}

GLenum glPixelFormat(int channels)
{
    // Covers colour data only; code that handles depth textures picks GL_DEPTH_COMPONENT before
    // coming here.
    switch (channels) {
    case 1: return GL_RED;
    case 2: return GL_RG;
    case 3: return GL_RGB;
    default: return GL_RGBA;
    }
}

void requireContext(const char* what)
{
    if (!hasContext()) throw GpuError(std::string(what) + ": no GL context is current");
}

Texture::Texture(TextureDesc desc) : desc_(std::move(desc))
{
    // Creates no GL texture; it clamps the size and counts the mips, so both can be read before
    // glName() runs.
    resizeStorage(desc_.width, desc_.height);
}

Texture::~Texture()
{
    if (GLuint name = handle_.release()) glDeleteTextures(1, &name);
}

void Texture::resizeStorage(int width, int height)
{
    // Storage made by glTextureStorage2D cannot change size, so the old texture is given up here.
    if (GLuint name = handle_.release()) glDeleteTextures(1, &name);
    desc_.width = std::max(width, 1);
    desc_.height = std::max(height, 1);
    // One level for the full size plus one per halving of the longer side. For 300 x 100,
    // log2(300) is about 8.2, giving 1 + 8 = 9 levels, from 300 down to 1.
    mipCount_ = desc_.mips ? 1 + static_cast<int>(std::floor(std::log2(std::max(desc_.width, desc_.height)))) : 1;
}

// The shorter side reaches 1 before the chain ends: for 300 x 100, level 7 is 2 x 1, since 100 >>
// 7 is 0.
int Texture::mipWidth(int level) const { return std::max(1, desc_.width >> level); }
int Texture::mipHeight(int level) const { return std::max(1, desc_.height >> level); }

unsigned Texture::glName() const
{
    if (!handle_.live()) {
        requireContext(("texture '" + desc_.name + "'").c_str());
        GLuint name = 0;
        glCreateTextures(GL_TEXTURE_2D, 1, &name);
        glTextureStorage2D(name, mipCount_, glInternalFormat(desc_.format), desc_.width, desc_.height);
        GLenum wrap = desc_.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTextureParameteri(name, GL_TEXTURE_WRAP_S, wrap);
        glTextureParameteri(name, GL_TEXTURE_WRAP_T, wrap);
        GLenum mag = desc_.filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
        // Only minification can use mip levels in GL, so the magnification filter stays plain.
        // Trilinear blends two levels, and the other two filters read the nearest one.
        GLenum min = mag;
        if (mipCount_ > 1) {
            if (desc_.filter == TextureFilter::Trilinear) min = GL_LINEAR_MIPMAP_LINEAR;
            else if (desc_.filter == TextureFilter::Bilinear) min = GL_LINEAR_MIPMAP_NEAREST;
            else min = GL_NEAREST_MIPMAP_NEAREST;
        }
        glTextureParameteri(name, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));
        glTextureParameteri(name, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(mag));
        // Without a mip chain there is nothing for the filter to choose from (and a 1 x 1 texture,
        // the white of untextured materials, can only lose time in it).
        float anisotropy = std::min(static_cast<float>(desc_.anisotropy), anisotropyLimit());
        if (anisotropy > 1 && mipCount_ > 1) glTextureParameterf(name, GL_TEXTURE_MAX_ANISOTROPY, anisotropy);
        // With comparison on, a sample returns whether the reference depth is at most the stored
        // one, not the depth itself, which is what GLSL shadow samplers expect.
        if (desc_.format == TextureFormat::Depth32F) {
            glTextureParameteri(name, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTextureParameteri(name, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        handle_.adopt(name);
        // A new object has no texels yet, so a texture that is recreated must upload again even if
        // its contents did not change.
        contentsChanged_ = true;
    }
    if (contentsChanged_) {
        // Cleared before the upload, so a glName() call made during it returns the name instead of
        // starting the upload again.
        contentsChanged_ = false;
        uploadContents(handle_.id);
    }
    return handle_.id;
}

RenderTexture::RenderTexture(TextureDesc desc) : Texture(std::move(desc))
{
    requireContext(("render texture '" + name() + "'").c_str());
    glName();
}

void RenderTexture::generateMips()
{
    if (mipCount() > 1) glGenerateTextureMipmap(glName());
}

void RenderTexture::resize(int width, int height)
{
    // Checked before resizeStorage(), so a failure leaves the old texture and its size as they
    // were.
    requireContext(("render texture '" + name() + "'").c_str());
    resizeStorage(width, height);
    GLuint texture = glName();
    GLenum pixels = format() == TextureFormat::Depth32F ? GL_DEPTH_COMPONENT : glPixelFormat(channelCount(format()));
    // New storage has undefined contents; a null data pointer makes glClearTexImage fill each
    // level with zeros.
    for (int level = 0; level < mipCount(); ++level) glClearTexImage(texture, level, pixels, GL_FLOAT, nullptr);
}

std::shared_ptr<RenderTexture> createStorageTexture(int size, TextureFormat format, bool useMips, std::string name)
{
    TextureDesc desc;
    desc.name = std::move(name);
    desc.width = desc.height = size;
    desc.format = format;
    desc.mips = useMips;
    // Without mips, glName() reduces this to plain linear filtering and skips the anisotropy.
    desc.filter = TextureFilter::Trilinear;
    desc.wrap = TextureWrap::Repeat;
    desc.anisotropy = 6;
    return RenderTexture::create(std::move(desc));
}

void copyTexture(const Texture& source, const Texture& target)
{
    if (source.width() != target.width() || source.height() != target.height() || source.format() != target.format())
        throw GpuError("copying texture '" + source.name() + "' into '" + target.name() + "': sizes or formats differ");
    // Copies level 0 only; the target's other levels keep their contents until its mips are
    // generated again.
    glCopyImageSubData(source.glName(), GL_TEXTURE_2D, 0, 0, 0, 0, target.glName(), GL_TEXTURE_2D, 0, 0, 0, 0,
                       source.width(), source.height(), 1);
}

}
