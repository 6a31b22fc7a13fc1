// Button: a control with a click event. Behaviours set its look through its own Image's colour
// and the Text label among its children.
#pragma once

#include "engine/scene/event.h"
#include "engine/ui/selectable.h"

namespace pel::ui {

class Button final : public Selectable {
public:
    Event onClick;

    static void reflect(Reflector<Button>& r) { r.base<Selectable>().field("onClick", &Button::onClick); }

    // A click from code or a pointer: calls onClick only while the button is interactable.
    void click();

    void onPointerClick(const PointerEvent&) override { click(); }
};

}
