// Slider: a value within a range, left to right, set by code or by pressing and dragging along
// it; its change event fires only when the value actually changes. Scene data gives the range as
// "range": {"min": 0.0001, "max": 1}; a min above max is refused when the scene loads.
#pragma once

#include "engine/scene/event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace pel::ui {

struct SliderRange {
    float min = 0;
    float max = 1;
};

}

namespace pel {
template <>
struct FieldTraits<ui::SliderRange> : detail::PlainCopy<ui::SliderRange> {
    static std::string kind() { return "range"; }
    static void read(const nlohmann::json& v, ui::SliderRange& f, LoadContext&);
    static nlohmann::json write(const ui::SliderRange& f);
};
}

namespace pel::ui {

class Slider final : public Selectable {
public:
    SliderRange range;
    float value = 0;
    bool wholeNumbers = false;
    Event onValueChanged;
    // The fill's right edge and the handle follow the value (their anchors are set).
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    static void reflect(Reflector<Slider>& r)
    {
        r.base<Selectable>()
            .field("range", &Slider::range)
            .field("value", &Slider::value)
            .field("wholeNumbers", &Slider::wholeNumbers)
            .field("onValueChanged", &Slider::onValueChanged)
            .field("fillRect", &Slider::fillRect)
            .field("handleRect", &Slider::handleRect)
            .operation("setValue", &Slider::setValue)
            .operation("setValueWithoutNotify", &Slider::setValueWithoutNotify);
    }

    // A value from the scene outside the range is brought inside, silently.
    void awake() override { value = constrain(value); }

    // Clamps to the range (and rounds for whole numbers); fires onValueChanged with the new
    // value if it differs from the current one.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // Refuses (false, with a log line) a min above max; the value is brought inside the new range.
    bool setRange(float min, float max);
    // 0 at min, 1 at max.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void applyToGraphics() override;

private:
    float constrain(float v) const;
    void set(float v, bool notify);
    void follow(const PointerEvent& event);
};

}
