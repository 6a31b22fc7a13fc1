// UiEvents: what a pointer ray or a window pixel meets across a scene's canvases. Only the
// front-most shown raycast target counts, so a widget behind another panel is not hit; screen
// canvases lie in front of the world.
#pragma once

#include <limits>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"

namespace pel::ui {

struct UiHit {
    // The graphic's object that was hit, and its canvas.
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;
    Vec2 position{0, 0};
    // World canvases: where, and how far along the ray.
    Vec3 worldPoint{0, 0, 0};
    float distance = 0;
    explicit operator bool() const { return object != nullptr; }
};

class UiEvents {
public:
    // World canvases of the active scene along a ray (a controller, the desktop view ray).
    static UiHit raycast(Vec3 origin, Vec3 direction);
    static UiHit raycast(Scene& scene, Vec3 origin, Vec3 direction, float maxDistance = std::numeric_limits<float>::infinity());
    // Screen canvases at a window pixel (x right, y up from the bottom left).
    static UiHit raycastScreen(Scene& scene, Vec2 pixel);
    // The control an event on this object goes to: the first enabled one on it or above it, up
    // to its canvas. A control that is not interactable still takes the event (and ignores it).
    static Selectable* controlOf(GameObject* object);
};

}
