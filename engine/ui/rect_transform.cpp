// RectTransform: placing a rectangle by its anchors, pivot and size.
#include "engine/ui/rect_transform.h"

namespace pel::ui {

PELAGORA_COMPONENT(RectTransform);

Rect RectTransform::rectIn(const Rect& parent) const
{
    Vec2 low = parent.at(anchorMin);
    Vec2 high = parent.at(anchorMax);
    Vec2 extent = high - low + size;
    Vec2 pivotPoint = low + (high - low) * pivot + anchoredPosition;
    return Rect{pivotPoint - pivot * extent, pivotPoint + (Vec2(1, 1) - pivot) * extent};
}

}
