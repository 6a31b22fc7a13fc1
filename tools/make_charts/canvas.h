// A plain RGBA picture to draw charts on: filled rectangles, lines, and text in a TrueType font.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace charts {

using Rgba = std::array<float, 4>;

enum class Align { Left, Centre, Right };

class Canvas {
public:
    Canvas(int width, int height, const Rgba& background);

    void fill(int x, int y, int w, int h, const Rgba& colour);
    void frame(int x, int y, int w, int h, int thickness, const Rgba& colour);
    // Text with its baseline at y; returns the width it took.
    int text(const std::string& utf8, int x, int y, float pixels, const Rgba& colour, Align align = Align::Left,
             bool bold = false);
    int textWidth(const std::string& utf8, float pixels, bool bold = false) const;
    // Text turned a quarter turn anticlockwise (an axis title), centred on (x, y).
    void verticalText(const std::string& utf8, int x, int y, float pixels, const Rgba& colour);

    bool loadFonts(const std::string& regular, const std::string& bold, std::string& error);
    bool writePng(const std::string& path) const;

private:
    void blend(int x, int y, const Rgba& colour, float coverage);

    int width_, height_;
    std::vector<float> pixels_;
    std::vector<unsigned char> regular_, bold_;
};

}
