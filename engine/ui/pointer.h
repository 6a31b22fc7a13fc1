// Pointer: one source of pointer events (the mouse, the desktop view ray, a controller ray).
// Each frame it is aimed, which moves the hover between controls and drags the pressed one;
// press and release make a click when both happen over the same control.
#pragma once

#include <limits>

#include "engine/ui/ui_events.h"

namespace pel::ui {

class Pointer {
public:
    // Along a world ray: world canvases only.
    void aimRay(Scene& scene, Vec3 origin, Vec3 direction, float maxDistance = std::numeric_limits<float>::infinity());
    // At a window pixel: screen canvases, then world canvases along the camera's ray through the
    // pixel (pass it when there is a camera).
    void aimScreen(Scene& scene, Vec2 pixel);
    void aimScreen(Scene& scene, Vec2 pixel, Vec3 rayOrigin, Vec3 rayDirection);

    void press();
    void release();
    // A press and a release where the pointer is aimed.
    void click();
    // Forgets the hover and the press without sending anything (a scene switch).
    void reset();

    GameObject* hitObject() const { return hit_.get(); }
    Selectable* hovered() const { return hovered_.get(); }
    Selectable* pressed() const { return pressed_.get(); }

private:
    void settle(const UiHit& hit);
    PointerEvent eventFor(Selectable& control) const;

    Ref<GameObject> hit_;
    Ref<Selectable> hovered_;
    Ref<Selectable> pressed_;
    // How it was last aimed, to place events on any canvas's plane.
    bool hasPixel_ = false;
    Vec2 pixel_{0, 0};
    bool hasRay_ = false;
    Vec3 origin_{0, 0, 0};
    Vec3 direction_{0, 0, 1};
};

}
