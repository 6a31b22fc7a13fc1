// Text layout: styled characters set into lines inside a rectangle with a font's metrics, kerning,
// word wrapping and alignment, giving one quad per visible glyph.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/rect.h"
#include "engine/ui/rich_text.h"

namespace pel::ui {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct TextSettings {
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Break lines at blanks (and inside words longer than a line) to stay within the width.
    bool wrap = true;
    // A multiple of the font's line height.
    float lineSpacing = 1;
};

struct GlyphQuad {
    // Canvas units, relative to the rectangle's bottom-left corner.
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    Vec2 uvMin{0, 0};
    Vec2 uvMax{0, 0};
    // A faked slant moves the top and bottom edges sideways by these amounts.
    float slantTop = 0;
    float slantBottom = 0;
    FontFace* face = nullptr;
    bool fakeBold = false;
    bool hasColor = false;
    Color color;
    // The glyph's size in canvas units, for the distance field's sharpness.
    float size = 0;
};

struct TextLine {
    // Characters [begin, end) of the styled text; the blank or break that ended it is not included.
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    float width = 0;
    // Baseline, relative to the rectangle's bottom.
    float baseline = 0;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    std::vector<TextLine> lines;
    // The laid-out text's extent: the widest line and the lines' total height.
    Vec2 extent{0, 0};
    // Scratch for the layout: each character's advance and its kerning with the one before.
    std::vector<float> advances;
    std::vector<float> kernings;
};

// Lays chars out in a rectangle of size area (reusing out's storage).
void layoutText(const std::vector<StyledChar>& chars, const Font& font, Vec2 area, const TextSettings& settings, TextLayout& out);

}
