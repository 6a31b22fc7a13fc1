// Greedy line breaking: a line ends at a break, or at the last blank before the character that
// would cross the width; a word wider than the whole line is cut between characters.
#include "engine/ui/text_layout.h"

#include <algorithm>

namespace pel::ui {
namespace {

// Slant of a faked italic: sideways offset per unit of height above the baseline.
constexpr float fakeSlant = 0.2f;

// 0x3000 is the ideographic space. The no-break space is not in the set, so it offers no place to
// end a line.
bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

struct LineMetrics {
    float ascent = 0;
    float descent = 0;
    float gap = 0;
};

// Takes the largest of each metric over [begin, end), so mixed sizes share one baseline without
// overlapping. Descent is negated to count as a positive depth. An empty range uses the regular
// face at fallbackSize, which keeps a blank line's height.
LineMetrics metricsOf(const std::vector<StyledChar>& chars, const Font& font, std::uint32_t begin, std::uint32_t end,
                      float fallbackSize)
{
    LineMetrics m;
    auto include = [&](const FontFace& face, float size) {
        m.ascent = std::max(m.ascent, face.ascent() * size);
        m.descent = std::max(m.descent, -face.descent() * size);
        m.gap = std::max(m.gap, face.lineGap() * size);
    };
    for (std::uint32_t i = begin; i < end; ++i) include(*font.face(chars[i].bold, chars[i].italic).face, chars[i].size);
    if (begin == end) include(font.regular(), fallbackSize);
    return m;
}

// The share of the free width that goes to the left of a line.
float horizontalFactor(TextAnchor a)
{
    switch (a) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter: return 0.5f;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight: return 1;
    default: return 0;
    }
}

// The share of the free height that goes above the block.
float verticalFactor(TextAnchor a)
{
    switch (a) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight: return 0.5f;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight: return 1;
    default: return 0;
    }
}

}

void layoutText(const std::vector<StyledChar>& chars, const Font& font, Vec2 area, const TextSettings& settings, TextLayout& out)
{
    out.quads.clear();
    out.lines.clear();
    out.extent = Vec2(0, 0);
    auto count = static_cast<std::uint32_t>(chars.size());
    // Old values may survive the resize; the loop below overwrites each element before anything
    // reads it.
    out.advances.resize(count);
    out.kernings.resize(count);

    for (std::uint32_t i = 0; i < count; ++i) {
        const StyledChar& c = chars[i];
        FaceChoice choice = font.face(c.bold, c.italic);
        out.advances[i] = c.code == '\n' ? 0 : choice.face->glyph(c.code).advance * c.size;
        out.kernings[i] = 0;
        if (i > 0) {
            const StyledChar& p = chars[i - 1];
            // A kerning pair belongs to one face at one size, so neighbours that differ in style
            // or size get none.
            if (p.size == c.size && p.bold == c.bold && p.italic == c.italic && p.code != '\n')
                out.kernings[i] = choice.face->kerning(p.code, c.code) * c.size;
        }
    }

    // Lines: [begin, end) and where the next one starts.
    auto endLine = [&](std::uint32_t begin, std::uint32_t end) {
        TextLine line;
        line.begin = begin;
        line.end = end;
        // Trailing blanks stay in the line's range but not in its width, so centred and
        // right-aligned text lines up by its last visible character.
        std::uint32_t visibleEnd = end;
        while (visibleEnd > begin && isBlank(chars[visibleEnd - 1].code)) --visibleEnd;
        for (std::uint32_t k = begin; k < visibleEnd; ++k) line.width += out.advances[k] + (k > begin ? out.kernings[k] : 0);
        out.lines.push_back(line);
    };
    std::uint32_t lineStart = 0;
    float x = 0;
    bool hasBlank = false;
    std::uint32_t lastBlank = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        char32_t code = chars[i].code;
        if (code == '\n') {
            endLine(lineStart, i);
            lineStart = i + 1;
            x = 0;
            hasBlank = false;
            continue;
        }
        float step = out.advances[i] + (i > lineStart ? out.kernings[i] : 0);
        // A blank never starts a wrap, it may hang over the edge. The i > lineStart test leaves at
        // least one character on each line, so even an area narrower than a glyph makes progress.
        if (settings.wrap && !isBlank(code) && i > lineStart && x + step > area.x) {
            std::uint32_t next = i;
            if (hasBlank) {
                endLine(lineStart, lastBlank);
                next = lastBlank + 1;
            } else {
                endLine(lineStart, i);
            }
            lineStart = next;
            hasBlank = false;
            x = 0;
            // Measures again what moves down to the new line. With advances of 10, no kerning and
            // width 45, "ab cde" overflows at d: the first line becomes "ab", c is carried over
            // and x restarts at 10.
            for (std::uint32_t k = lineStart; k < i; ++k) {
                x += out.advances[k] + (k > lineStart ? out.kernings[k] : 0);
                if (isBlank(chars[k].code)) hasBlank = true, lastBlank = k;
            }
            // The character may now be first on its line, where its kerning with the one before no
            // longer counts.
            step = out.advances[i] + (i > lineStart ? out.kernings[i] : 0);
        }
        x += step;
        if (isBlank(code)) hasBlank = true, lastBlank = i;
    }
    // Runs even with nothing left, so empty text and text ending in a break both get a last, empty
    // line.
    endLine(lineStart, count);

    // Baselines from the top, then the block moved to its vertical place.
    float fallbackSize = chars.empty() ? 0 : chars.back().size;
    float baseline = 0;
    float previousDescent = 0, previousGap = 0;
    for (std::size_t l = 0; l < out.lines.size(); ++l) {
        TextLine& line = out.lines[l];
        // An empty line takes the size of the nearest line above that has characters; before any
        // such line, the size of the text's last character.
        if (line.begin < line.end) fallbackSize = chars[line.begin].size;
        LineMetrics m = metricsOf(chars, font, line.begin, line.end, fallbackSize);
        // Y points up, so baselines go negative from the top. Spacing scales the steps between
        // lines but not the first ascent. With ascent 8, descent 2, gap 1 and spacing 1, two lines
        // sit at -8 and -19, and the height is 21.
        baseline -= l == 0 ? m.ascent : (previousDescent + previousGap + m.ascent) * settings.lineSpacing;
        line.baseline = baseline;
        previousDescent = m.descent;
        previousGap = m.gap;
        out.extent.x = std::max(out.extent.x, line.width);
    }
    float height = out.lines.empty() ? 0 : previousDescent - baseline;
    out.extent.y = height;
    // For an area 100 high and text 40 high, top is 100, 70 or 40 for upper, middle and lower.
    // Text taller than the area spills out below, on both sides or above.
    float top = area.y - (area.y - height) * verticalFactor(settings.alignment);

    float hFactor = horizontalFactor(settings.alignment);
    for (TextLine& line : out.lines) {
        line.baseline += top;
        float pen = (area.x - line.width) * hFactor;
        for (std::uint32_t k = line.begin; k < line.end; ++k) {
            const StyledChar& c = chars[k];
            if (k > line.begin) pen += out.kernings[k];
            FaceChoice choice = font.face(c.bold, c.italic);
            const Glyph& g = choice.face->glyph(c.code);
            // Glyphs without a picture give no quad but still move the pen.
            if (g.visible) {
                GlyphQuad q;
                q.min = Vec2(pen, line.baseline) + g.planeMin * c.size;
                q.max = Vec2(pen, line.baseline) + g.planeMax * c.size;
                q.uvMin = g.uvMin;
                q.uvMax = g.uvMax;
                if (choice.fakeItalic) {
                    // An edge 10 above the baseline moves by 2; one below it gets a negative
                    // offset, so the glyph leans about its baseline.
                    q.slantTop = (q.max.y - line.baseline) * fakeSlant;
                    q.slantBottom = (q.min.y - line.baseline) * fakeSlant;
                }
                q.face = choice.face;
                q.fakeBold = choice.fakeBold;
                q.hasColor = c.hasColor;
                q.color = c.color;
                q.size = c.size;
                out.quads.push_back(q);
            }
            pen += out.advances[k];
        }
    }
}

}
