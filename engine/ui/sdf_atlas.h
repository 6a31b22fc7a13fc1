// SdfAtlas: one 8-bit texture of signed-distance-field glyph pictures packed in shelves, kept on
// the CPU; the renderer uploads it again whenever its revision changes.
#pragma once

#include <cstdint>
#include <vector>

namespace pel::ui {

class SdfAtlas {
public:
    SdfAtlas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Changes whenever a picture is added.
    std::uint64_t revision() const { return revision_; }
    // A process-wide identity, so a renderer can tell atlases apart after one is freed.
    std::uint64_t id() const { return id_; }

    // Copies a w x h picture (rows top to bottom) in; false when the atlas is full.
    bool add(const std::uint8_t* picture, int w, int h, int& x, int& y);

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    std::uint64_t revision_ = 1;
    std::uint64_t id_;
};

}
