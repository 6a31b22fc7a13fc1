// FontFace: one TrueType face with its metrics and a signed-distance-field atlas of its glyphs,
// built on the CPU when the face loads (no GL context needed); glyphs beyond ASCII are added on
// first use.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/math.h"
#include "engine/ui/sdf_atlas.h"

namespace pel::ui {

// Metrics are in ems: multiply by the font size to get canvas units.
struct Glyph {
    float advance = 0;
    // The picture's corners relative to the pen on the baseline (y up), padding included.
    Vec2 planeMin{0, 0};
    Vec2 planeMax{0, 0};
    // Corners in the atlas: uvMin at planeMin's corner (bottom left), uvMax at planeMax's.
    Vec2 uvMin{0, 0};
    Vec2 uvMax{0, 0};
    // False for blanks and for glyphs that did not fit the atlas.
    bool visible = false;
};

class FontFace {
public:
    // Reads the file and builds the atlas for ASCII; throws AssetError naming the path.
    explicit FontFace(const std::string& path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& path() const { return path_; }
    float ascent() const { return ascent_; }
    // Below the baseline, so negative.
    float descent() const { return descent_; }
    float lineGap() const { return lineGap_; }
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }
    // Distance-field range, in ems: how far from an outline the field reaches.
    float fieldRange() const;

    const Glyph& glyph(char32_t code);
    float kerning(char32_t left, char32_t right) const;
    const SdfAtlas& atlas() const { return atlas_; }

private:
    Glyph rasterise(char32_t code);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    float ascent_ = 0;
    float descent_ = 0;
    float lineGap_ = 0;
    SdfAtlas atlas_;
    std::array<Glyph, 256> latin_{};
    std::unordered_map<char32_t, Glyph> others_;
    bool reportedFull_ = false;
};

}
