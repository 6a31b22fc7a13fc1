// Pointer: hover, press, release, click and drag, sent to controls inside the hook guard.
#include "engine/ui/pointer.h"

namespace pel::ui {

// Clearing hasPixel_ matters here: eventFor then reports no position to a control on a screen
// canvas, instead of one worked out from an earlier pixel.
void Pointer::aimRay(Scene& scene, Vec3 origin, Vec3 direction, float maxDistance)
{
    hasPixel_ = false;
    hasRay_ = true;
    origin_ = origin;
    direction_ = direction;
    settle(UiEvents::raycast(scene, origin, direction, maxDistance));
}

void Pointer::aimScreen(Scene& scene, Vec2 pixel)
{
    hasPixel_ = true;
    hasRay_ = false;
    pixel_ = pixel;
    settle(UiEvents::raycastScreen(scene, pixel));
}

void Pointer::aimScreen(Scene& scene, Vec2 pixel, Vec3 rayOrigin, Vec3 rayDirection)
{
    hasPixel_ = true;
    hasRay_ = true;
    pixel_ = pixel;
    origin_ = rayOrigin;
    direction_ = rayDirection;
    UiHit hit = UiEvents::raycastScreen(scene, pixel);
    // Screen canvases win: world canvases are tried only when the pixel hits nothing on them.
    if (!hit) hit = UiEvents::raycast(scene, rayOrigin, rayDirection);
    settle(hit);
}

void Pointer::settle(const UiHit& hit)
{
    hit_ = hit.object;
    Selectable* over = UiEvents::controlOf(hit.object);
    Selectable* before = hovered_.get();
    if (over != before) {
        if (before) guardHook(*before, "onPointerExit", [before] { before->onPointerExit(); });
        // Changed between the two hooks, so the exit hook still finds the old control in hovered()
        // and the enter hook finds the new one.
        hovered_ = over;
        if (over) guardHook(*over, "onPointerEnter", [over] { over->onPointerEnter(); });
    }
    // The pressed control gets a drag on each aim, even when the pointer has not moved or is now
    // over another control.
    if (Selectable* held = pressed_.get())
        guardHook(*held, "onDrag", [&] { held->onDrag(eventFor(*held)); });
}

// The position is worked out for the canvas of the control being told, not for whatever the
// pointer hits now.
PointerEvent Pointer::eventFor(Selectable& control) const
{
    PointerEvent event;
    event.canvas = canvasOf(control.gameObject());
    if (!event.canvas) return event;
    if (!event.canvas->isWorld()) {
        event.hasPosition = hasPixel_;
        if (hasPixel_) event.position = event.canvas->pixelToCanvas(pixel_);
    } else if (hasRay_) {
        // Dragging may leave the control; the point still follows the canvas's plane.
        event.hasPosition = event.canvas->intersect(origin_, direction_, event.position).has_value();
    }
    return event;
}

void Pointer::press()
{
    Selectable* target = UiEvents::controlOf(hit_.get());
    pressed_ = target;
    if (target) guardHook(*target, "onPointerDown", [&] { target->onPointerDown(eventFor(*target)); });
}

void Pointer::release()
{
    Selectable* held = pressed_.get();
    // Cleared before the hooks run, so a hook that asks pressed() already sees nothing held.
    pressed_ = nullptr;
    if (!held) return;
    PointerEvent event = eventFor(*held);
    guardHook(*held, "onPointerUp", [&] { held->onPointerUp(event); });
    // Compares with the last aim: press on A, aim at B, release, and A gets the up event but no
    // click.
    if (UiEvents::controlOf(hit_.get()) == held) guardHook(*held, "onPointerClick", [&] { held->onPointerClick(event); });
}

void Pointer::click()
{
    press();
    release();
}

void Pointer::reset()
{
    hit_ = nullptr;
    hovered_ = nullptr;
    pressed_ = nullptr;
    hasPixel_ = hasRay_ = false;
}

}
