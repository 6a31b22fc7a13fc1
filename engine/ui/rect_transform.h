// RectTransform: an object's rectangle inside its parent's rectangle (or the canvas): anchors
// (fractions of the parent, min and max corners), a pivot (fraction of its own rectangle) and
// the size added to the anchors' span. With both anchors at one point, `size` is the rectangle's
// size and `anchoredPosition` the pivot's offset from that point. Objects under a canvas without
// one fill their parent's rectangle.
#pragma once

#include "engine/core/component.h"
#include "engine/scene/reflection.h"
#include "engine/ui/rect.h"

namespace pel::ui {

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 size{100, 100};

    static void reflect(Reflector<RectTransform>& r)
    {
        r.field("anchorMin", &RectTransform::anchorMin)
            .field("anchorMax", &RectTransform::anchorMax)
            .field("pivot", &RectTransform::pivot)
            .field("anchoredPosition", &RectTransform::anchoredPosition)
            .field("size", &RectTransform::size);
    }

    Rect rectIn(const Rect& parent) const;
};

}
