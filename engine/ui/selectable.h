// Selectable: the base of the controls (button, toggle, slider). It answers pointer events while
// it is interactable, enabled and active, and tints its target graphic by its state: normal,
// highlighted under the pointer, pressed, or disabled when not interactable.
#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"

namespace pel::ui {

class Canvas;

// Where a pointer is, in the canvas of the control it talks to.
struct PointerEvent {
    Canvas* canvas = nullptr;
    Vec2 position{0, 0};
    // False when the pointer's ray misses that canvas's plane (no position to report).
    bool hasPosition = false;
};

class Selectable : public UiComponent {
public:
    bool interactable = true;
    // The graphic it tints; its own object's graphic when not set.
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    static void reflect(Reflector<Selectable>& r)
    {
        r.field("interactable", &Selectable::interactable)
            .field("targetGraphic", &Selectable::targetGraphic)
            .field("normalColor", &Selectable::normalColor)
            .field("highlightedColor", &Selectable::highlightedColor)
            .field("pressedColor", &Selectable::pressedColor)
            .field("disabledColor", &Selectable::disabledColor);
    }

    void onDisable() override;

    bool isInteractable() const { return interactable && isActiveAndEnabled(); }
    void setInteractable(bool value) { interactable = value; }
    Graphic* target() const;
    Color currentTint() const;
    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }

    // Pointer events, sent by a Pointer. The base keeps the hover and press state; controls act
    // in the overrides, and only while interactable.
    virtual void onPointerEnter() { hovered_ = true; }
    virtual void onPointerExit() { hovered_ = false; }
    virtual void onPointerDown(const PointerEvent&) { pressed_ = true; }
    virtual void onPointerUp(const PointerEvent&) { pressed_ = false; }
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}

    // Called by the canvas's layout: tint the target (and, in controls, place or hide parts).
    virtual void applyToGraphics();

private:
    bool hovered_ = false;
    bool pressed_ = false;
};

}
