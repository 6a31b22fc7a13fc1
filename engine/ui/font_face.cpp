// Loading a TrueType face with stb_truetype and rendering its glyphs as signed distance fields.
#include "engine/ui/font_face.h"

#include <fstream>
#include <iterator>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "engine/core/log.h"
#include "engine/scene/asset.h"

namespace pel::ui {
namespace {

// Glyph pictures are rendered with an em of this many texels...
constexpr float emTexels = 48;
// ...and a field that reaches this many texels beyond the outline.
constexpr int padding = 6;
constexpr unsigned char onEdge = 128;
constexpr float distanceScale = static_cast<float>(onEdge) / padding;
constexpr int atlasSize = 1024;

}

struct FontFace::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1;
};

FontFace::FontFace(const std::string& path) : impl_(std::make_unique<Impl>()), path_(path), atlas_(atlasSize, atlasSize)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError("font file not found: " + path);
    impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int offset = impl_->data.size() >= 12 ? stbtt_GetFontOffsetForIndex(impl_->data.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset))
        throw AssetError("not a TrueType font: " + path);
    impl_->scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, emTexels);

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    float toEm = impl_->scale / emTexels;
    ascent_ = static_cast<float>(ascent) * toEm;
    descent_ = static_cast<float>(descent) * toEm;
    lineGap_ = static_cast<float>(gap) * toEm;

    // ASCII now; the rest of Latin-1 and beyond on first use.
    for (char32_t c = 32; c < 127; ++c) latin_[c] = rasterise(c);
    for (char32_t c = 127; c < 256; ++c) latin_[c].advance = -1;
}

FontFace::~FontFace() = default;

float FontFace::fieldRange() const { return static_cast<float>(padding) / emTexels; }

const Glyph& FontFace::glyph(char32_t code)
{
    if (code < 256) {
        // Control characters have no picture; they are laid out as nothing.
        Glyph& g = latin_[code];
        if (g.advance < 0) g = rasterise(code);
        return g;
    }
    auto it = others_.find(code);
    if (it == others_.end()) it = others_.emplace(code, rasterise(code)).first;
    return it->second;
}

float FontFace::kerning(char32_t left, char32_t right) const
{
    int advance = stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right));
    return static_cast<float>(advance) * impl_->scale / emTexels;
}

Glyph FontFace::rasterise(char32_t code)
{
    Glyph g;
    // A character the face lacks shows its "missing" box (glyph 0).
    int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(code));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * impl_->scale / emTexels;

    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* picture =
        stbtt_GetGlyphSDF(&impl_->info, impl_->scale, index, padding, onEdge, distanceScale, &w, &h, &xoff, &yoff);
    if (!picture) return g;
    int x = 0, y = 0;
    if (atlas_.add(picture, w, h, x, y)) {
        // Atlas rows run top to bottom, the glyph's y axis bottom to top.
        g.planeMin = Vec2(static_cast<float>(xoff), static_cast<float>(-(yoff + h))) / emTexels;
        g.planeMax = Vec2(static_cast<float>(xoff + w), static_cast<float>(-yoff)) / emTexels;
        auto size = static_cast<float>(atlasSize);
        g.uvMin = Vec2(static_cast<float>(x), static_cast<float>(y + h)) / size;
        g.uvMax = Vec2(static_cast<float>(x + w), static_cast<float>(y)) / size;
        g.visible = true;
    } else if (!reportedFull_) {
        reportedFull_ = true;
        logLine("font ", path_, ": the glyph atlas is full; further new characters are not drawn");
    }
    stbtt_FreeSDF(picture, nullptr);
    return g;
}

}
