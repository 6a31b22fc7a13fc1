// Rect: an axis-aligned rectangle in a canvas's units (x right, y up), the currency of UI layout.
#pragma once

#include "engine/core/math.h"

namespace pel::ui {

struct Rect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};

    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    // The point at normalised coordinates (0, 0) = min, (1, 1) = max.
    Vec2 at(Vec2 normalised) const { return min + normalised * size(); }
};

}
