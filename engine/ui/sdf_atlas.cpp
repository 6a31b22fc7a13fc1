// Shelf packing: pictures go left to right along a shelf as tall as its tallest picture.
#include "engine/ui/sdf_atlas.h"

#include <atomic>
#include <cstring>

namespace pel::ui {
namespace {

// One texel between pictures, so bilinear sampling never reads a neighbour.
constexpr int gap = 1;

std::uint64_t nextId()
{
    static std::atomic<std::uint64_t> counter{1};
    return counter++;
}

}

SdfAtlas::SdfAtlas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0),
      id_(nextId())
{
}

bool SdfAtlas::add(const std::uint8_t* picture, int w, int h, int& x, int& y)
{
    if (w + gap > width_ || h + gap > height_) return false;
    if (shelfX_ + w + gap > width_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + gap > height_) return false;
    x = shelfX_ + gap;
    y = shelfY_ + gap;
    for (int row = 0; row < h; ++row)
        std::memcpy(&pixels_[static_cast<std::size_t>(y + row) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)],
                    picture + static_cast<std::size_t>(row) * static_cast<std::size_t>(w), static_cast<std::size_t>(w));
    shelfX_ += w + gap;
    if (h + gap > shelfHeight_) shelfHeight_ = h + gap;
    ++revision_;
    return true;
}

}
