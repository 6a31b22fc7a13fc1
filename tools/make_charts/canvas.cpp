// Canvas: rasterising with stb_truetype, writing with stb_image_write.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace charts {

namespace {

// A file that cannot be opened gives an empty vector, just as an empty file does; loadFonts relies
// on this to detect an unreadable font.
std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The code points of a UTF-8 text (the charts use Latin letters, digits, µ and sub/superscripts).
std::vector<int> codePoints(const std::string& utf8)
{
    std::vector<int> out;
    for (std::size_t i = 0; i < utf8.size();) {
        // The cast matters where char is signed: a byte of 0x80 or more would turn negative and
        // pass for a one-byte character.
        auto c = static_cast<unsigned char>(utf8[i]);
        int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // Masks the length marker off the first byte. For µ, bytes C2 B5, the length is 2 and 0xC2
        // & 0x1F is 2; the loop then gives (2 << 6) | 0x35 = 0xB5.
        int cp = length == 1 ? c : c & (0x7F >> length);
        // The size check keeps a sequence cut short at the end of the text from reading past it.
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

struct Font {
    stbtt_fontinfo info{};
    float scale = 0;
    int ascent = 0;
};

// The returned font points into data rather than copying it, so data must outlive it. Its scale
// turns font units into pixels; ascent stays in font units.
Font open(const std::vector<unsigned char>& data, float pixels)
{
    Font f;
    stbtt_InitFont(&f.info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
    f.scale = stbtt_ScaleForPixelHeight(&f.info, pixels);
    int descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.info, &f.ascent, &descent, &gap);
    return f;
}

}

Canvas::Canvas(int width, int height, const Rgba& background)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height * 4))
{
    for (std::size_t i = 0; i < pixels_.size(); i += 4) std::copy(background.begin(), background.end(), pixels_.begin() + static_cast<long>(i));
}

// Success is judged by error being empty, so callers must pass it in empty. If both fonts fail,
// the message names the bold one.
bool Canvas::loadFonts(const std::string& regular, const std::string& bold, std::string& error)
{
    regular_ = readFile(regular);
    bold_ = readFile(bold);
    if (regular_.empty()) error = regular + ": cannot read the font";
    if (bold_.empty()) error = bold + ": cannot read the font";
    return error.empty();
}

// Paints colour over the pixel, weighted by its alpha times coverage: 0.08 over 0.97 at half
// coverage gives 0.525. Pixels outside the picture are dropped, so glyphs may overhang the edges.
void Canvas::blend(int x, int y, const Rgba& colour, float coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    float a = colour[3] * coverage;
    float* p = &pixels_[static_cast<std::size_t>((y * width_ + x) * 4)];
    for (int c = 0; c < 3; ++c) p[c] = p[c] * (1 - a) + colour[static_cast<std::size_t>(c)] * a;
    p[3] = p[3] + a * (1 - p[3]);
}

// The rectangle is clipped before looping, with its right and bottom edges exclusive; a zero or
// negative size draws nothing.
void Canvas::fill(int x, int y, int w, int h, const Rgba& colour)
{
    for (int j = std::max(0, y); j < std::min(height_, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(width_, x + w); ++i) blend(i, j, colour, 1);
}

void Canvas::frame(int x, int y, int w, int h, int t, const Rgba& colour)
{
    fill(x, y, w, t, colour);
    fill(x, y + h - t, w, t, colour);
    fill(x, y, t, h, colour);
    fill(x + w - t, y, t, h, colour);
}

// Adds up the same unkerned advances that text uses to move its pen, so alignment agrees with what
// is drawn.
int Canvas::textWidth(const std::string& utf8, float pixels, bool bold) const
{
    Font f = open(bold ? bold_ : regular_, pixels);
    float pen = 0;
    for (int cp : codePoints(utf8)) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&f.info, cp, &advance, &bearing);
        pen += static_cast<float>(advance) * f.scale;
    }
    return static_cast<int>(std::ceil(pen));
}

int Canvas::text(const std::string& utf8, int x, int y, float pixels, const Rgba& colour, Align align, bool bold)
{
    int width = textWidth(utf8, pixels, bold);
    if (align == Align::Centre) x -= width / 2;
    if (align == Align::Right) x -= width;
    Font f = open(bold ? bold_ : regular_, pixels);
    float pen = static_cast<float>(x);
    for (int cp : codePoints(utf8)) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&f.info, cp, &advance, &bearing);
        int w = 0, h = 0, ox = 0, oy = 0;
        // The fraction of the pen position goes into the glyph's rasterising and the whole part
        // into its placement: a pen at 10.3 draws at column 10, shifted by 0.3.
        float shift = pen - std::floor(pen);
        // The offsets ox and oy run from the baseline origin to the bitmap's corner. A space has
        // an empty bitmap, so only the pen moves.
        unsigned char* glyph = stbtt_GetCodepointBitmapSubpixel(&f.info, f.scale, f.scale, shift, 0, cp, &w, &h, &ox, &oy);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                blend(static_cast<int>(std::floor(pen)) + ox + i, y + oy + j, colour, glyph[j * w + i] / 255.0f);
        stbtt_FreeBitmap(glyph, nullptr);
        pen += static_cast<float>(advance) * f.scale;
    }
    return width;
}

void Canvas::verticalText(const std::string& utf8, int x, int y, float pixels, const Rgba& colour)
{
    // The 4 extra pixels leave a margin of 2 at each end, as the text starts at x = 2.
    int w = textWidth(utf8, pixels) + 4;
    int h = static_cast<int>(pixels * 1.4f);
    // Opaque white on a transparent strip leaves each pixel's alpha equal to the glyph coverage,
    // which is all that is read back below.
    Canvas strip(w, h, {0, 0, 0, 0});
    // The strip needs its own font bytes because text reads them from the canvas it draws on.
    strip.regular_ = regular_;
    strip.bold_ = bold_;
    strip.text(utf8, 2, static_cast<int>(pixels), pixels, {1, 1, 1, 1});
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            float coverage = strip.pixels_[static_cast<std::size_t>((j * w + i) * 4 + 3)];
            // A quarter turn anticlockwise: the strip's x runs up the picture.
            blend(x - h / 2 + j, y + w / 2 - i, colour, coverage);
        }
}

bool Canvas::writePng(const std::string& path) const
{
    std::vector<unsigned char> bytes(pixels_.size());
    // Clamping comes first so that the product fits a byte; 0.97 becomes 247.
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        bytes[i] = static_cast<unsigned char>(std::lround(std::clamp(pixels_[i], 0.0f, 1.0f) * 255));
    return stbi_write_png(path.c_str(), width_, height_, 4, bytes.data(), width_ * 4) != 0;
}

}
