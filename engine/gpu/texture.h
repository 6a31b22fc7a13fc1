// GPU textures: the common base that shaders bind, and RenderTexture, the storage texture that
// compute kernels write (random-write access, optional mip chain regenerated on request).
#pragma once

#include <memory>
#include <string>

#include "engine/gpu/gl_object.h"

namespace pel::gpu {

enum class TextureFormat { RGBA32F, RG32F, R32F, RGBA16F, RGBA8, SRGBA8, Depth32F };
enum class TextureFilter { Point, Bilinear, Trilinear };
enum class TextureWrap { Repeat, Clamp };

int channelCount(TextureFormat format);
const char* formatName(TextureFormat format);

struct TextureDesc {
    std::string name;
    int width = 1;
    int height = 1;
    TextureFormat format = TextureFormat::RGBA32F;
    bool mips = false;
    TextureFilter filter = TextureFilter::Trilinear;
    TextureWrap wrap = TextureWrap::Repeat;
    // 1 turns anisotropic filtering off; clamped to anisotropyLimit() (engine/gpu/context.h), and
    // off for a texture without mips.
    int anisotropy = 1;
};

class Texture {
public:
    explicit Texture(TextureDesc desc);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const TextureDesc& desc() const { return desc_; }
    const std::string& name() const { return desc_.name; }
    int width() const { return desc_.width; }
    int height() const { return desc_.height; }
    TextureFormat format() const { return desc_.format; }
    // 1 without a mip chain; otherwise down to 1 x 1.
    int mipCount() const { return mipCount_; }
    int mipWidth(int level) const;
    int mipHeight(int level) const;

    // The GL name; creates the texture and uploads its contents on first use (needs a context).
    unsigned glName() const;

protected:
    // Drops the storage for one of a new size (and its mip chain), made on the next glName.
    void resizeStorage(int width, int height);
    // Fills a freshly created texture, and again after markContentsChanged.
    virtual void uploadContents(unsigned /*glName*/) const {}
    void markContentsChanged() { contentsChanged_ = true; }

private:
    TextureDesc desc_;
    int mipCount_ = 1;
    mutable GlObject handle_;
    mutable bool contentsChanged_ = true;
};

using TexturePtr = std::shared_ptr<Texture>;

// A texture compute kernels write; storage is allocated at once, contents start undefined.
class RenderTexture final : public Texture {
public:
    // Needs a current context; throws GpuError otherwise.
    explicit RenderTexture(TextureDesc desc);
    static std::shared_ptr<RenderTexture> create(TextureDesc desc) { return std::make_shared<RenderTexture>(std::move(desc)); }

    // Rebuilds every level below the base from the base (box filter); never done automatically.
    void generateMips();
    // New storage of another size, every level zero; the same object, so whatever binds it (a
    // material, a kernel) goes on binding it. Needs a current context.
    void resize(int width, int height);
};

// The square float texture the wave simulation uses throughout: no depth, linear colour space,
// optional mips (never generated automatically), anisotropic level 6, trilinear, repeat wrapping.
std::shared_ptr<RenderTexture> createStorageTexture(int size, TextureFormat format, bool useMips, std::string name = {});

// Copies level 0 of source into level 0 of target (same size and format), on the GPU.
void copyTexture(const Texture& source, const Texture& target);

}
