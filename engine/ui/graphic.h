// Graphic: a drawn UI component (image or text label) with a colour; it is what pointer rays
// hit. The control whose target it is tints it and may hide it (a toggle's check mark).
#pragma once

#include "engine/ui/ui_component.h"

namespace pel::ui {

class Graphic : public UiComponent {
public:
    Color color;
    // Pointer rays stop at it (and reach the control it belongs to).
    bool raycastTarget = true;

    static void reflect(Reflector<Graphic>& r)
    {
        r.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
    }

    // Set by the canvas's layout from the controls, every layout.
    Color tint;
    bool shownByControl = true;

    bool isShown() const { return shownByControl && isActiveAndEnabled(); }
    Color drawColor() const { return Color{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
};

}
