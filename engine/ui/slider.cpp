// Slider: the value, its range and dragging.
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"

namespace pel {

void FieldTraits<ui::SliderRange>::read(const nlohmann::json& v, ui::SliderRange& f, LoadContext&)
{
    if (!v.is_object() || !v.contains("min") || !v.contains("max") || v.size() != 2)
        detail::throwExpected("{\"min\": number, \"max\": number}", v);
    float min = detail::readFloat(v["min"]);
    float max = detail::readFloat(v["max"]);
    // Written as a negation so that a NaN bound is refused too; equal bounds pass. f is assigned
    // only after these checks.
    if (!(min <= max)) {
        std::ostringstream s;
        s << "min " << min << " is above max " << max;
        throw FieldError(s.str());
    }
    f = ui::SliderRange{min, max};
}

nlohmann::json FieldTraits<ui::SliderRange>::write(const ui::SliderRange& f)
{
    return nlohmann::json{{"min", detail::writeFloat(f.min)}, {"max", detail::writeFloat(f.max)}};
}

}

namespace pel::ui {

PELAGORA_COMPONENT(Slider);

float Slider::constrain(float v) const
{
    // std::clamp would let NaN through, and NaN compares unequal to itself, so set would take it
    // for a change on every call.
    if (std::isnan(v)) v = range.min;
    v = std::clamp(v, range.min, range.max);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValue(float v) { set(v, true); }

void Slider::setValueWithoutNotify(float v) { set(v, false); }

void Slider::set(float v, bool notify)
{
    float next = constrain(v);
    if (next == value) return;
    // Stored before the event fires, so a listener that reads the slider sees the new value.
    value = next;
    if (notify) guardHook(*this, "onValueChanged", [this] { onValueChanged.invoke(value); });
}

bool Slider::setRange(float min, float max)
{
    if (!(min <= max)) {
        logLine(gameObject().path(), ": Slider.range: min ", min, " is above max ", max, "; the range is unchanged");
        return false;
    }
    range = SliderRange{min, max};
    // Fires the change event if the value had to move: 0.8 becomes 0.5 when the range shrinks to
    // 0..0.5.
    setValue(value);
    return true;
}

float Slider::normalizedValue() const
{
    float span = range.max - range.min;
    // value is a public field, so it is constrained again here; a range of zero width gives 0
    // instead of dividing by zero.
    return span > 0 ? (constrain(value) - range.min) / span : 0;
}

void Slider::setNormalizedValue(float t) { setValue(range.min + std::clamp(t, 0.0f, 1.0f) * (range.max - range.min)); }

void Slider::onPointerDown(const PointerEvent& event)
{
    Selectable::onPointerDown(event);
    if (isInteractable()) follow(event);
}

void Slider::onDrag(const PointerEvent& event)
{
    if (isInteractable()) follow(event);
}

// The track is the handle's (or else the fill's) parent area, else the slider itself.
void Slider::follow(const PointerEvent& event)
{
    if (!event.hasPosition || !event.canvas) return;
    // Measured on the parent because the handle and fill move with the value, which would shift
    // the scale during a drag.
    const GameObject* track = &gameObject();
    if (RectTransform* part = handleRect ? handleRect.get() : fillRect.get())
        if (Transform* parent = part->transform().parent()) track = &parent->gameObject();
    Rect area = event.canvas->rectOf(*track);
    if (area.width() <= 0) return;
    // With a track starting at x 100 and 200 wide, x 150 gives 0.25; points past the ends are
    // clamped.
    setNormalizedValue((event.position.x - area.min.x) / area.width());
}

void Slider::applyToGraphics()
{
    Selectable::applyToGraphics();
    float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin = Vec2(0, 0);
        fill->anchorMax = Vec2(t, 1);
    }
    if (RectTransform* handle = handleRect.get()) {
        // Both anchors share one x, so the handle's width comes from its own size, while the fill
        // stretches from 0 to t.
        handle->anchorMin = Vec2(t, 0);
        handle->anchorMax = Vec2(t, 1);
    }
}

}
