// Selectable: the state tint shared by every control.
#include "engine/ui/selectable.h"

namespace pel::ui {

// Otherwise a control disabled while hovered or held would come back with the old tint.
void Selectable::onDisable() { hovered_ = pressed_ = false; }

Graphic* Selectable::target() const
{
    if (Graphic* g = targetGraphic.get()) return g;
    return getComponent<Graphic>();
}

// The order of the tests is the priority: a held control shows pressedColor even while hovered.
Color Selectable::currentTint() const
{
    if (!isActiveAndEnabled()) return normalColor;
    if (!interactable) return disabledColor;
    if (pressed_) return pressedColor;
    if (hovered_) return highlightedColor;
    return normalColor;
}

void Selectable::applyToGraphics()
{
    if (Graphic* g = target()) g->tint = currentTint();
}

}
