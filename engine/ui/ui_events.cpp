// Ray and pixel tests over the canvases of a scene.
#include "engine/ui/ui_events.h"

#include <algorithm>

#include "engine/ui/canvas_registry.h"

namespace pel::ui {
namespace {

// Reused between calls: pointer tests run every frame.
std::vector<Canvas*>& scratch()
{
    // Both queries fill this one list, so neither may start while the other is still looping over
    // it, and both belong on one thread.
    static std::vector<Canvas*> canvases;
    return canvases;
}

}

UiHit UiEvents::raycast(Vec3 origin, Vec3 direction)
{
    Scene* scene = Scene::active();
    return scene ? raycast(*scene, origin, direction) : UiHit{};
}

UiHit UiEvents::raycast(Scene& scene, Vec3 origin, Vec3 direction, float maxDistance)
{
    UiHit best;
    float len = glm::length(direction);
    // A zero direction cannot be normalised and hits nothing. With unit length, the distances
    // compared with maxDistance and with each other are in world units.
    if (len <= 0) return best;
    direction /= len;
    auto& canvases = scratch();
    CanvasRegistry::of(scene).collect(canvases);
    for (Canvas* canvas : canvases) {
        if (!canvas->isWorld()) continue;
        Vec2 point;
        auto distance = canvas->intersect(origin, direction, point);
        if (!distance || *distance > maxDistance) continue;
        // Coplanar canvases: the higher sorting order is in front.
        if (best && (*distance > best.distance + 1e-5f ||
                     (*distance > best.distance - 1e-5f && canvas->sortingOrder <= best.canvas->sortingOrder)))
            continue;
        canvas->layout();
        // A canvas becomes the best only when something on it is hit, so an empty spot in a nearer
        // canvas lets the ray through to those behind.
        if (GameObject* hit = canvas->hitTest(point))
            best = UiHit{hit, canvas, point, origin + direction * *distance, *distance};
    }
    return best;
}

UiHit UiEvents::raycastScreen(Scene& scene, Vec2 pixel)
{
    auto& canvases = scratch();
    CanvasRegistry::of(scene).collect(canvases);
    std::erase_if(canvases, [](Canvas* c) { return c->isWorld(); });
    // Front first: higher sorting order, then the later enabled.
    std::reverse(canvases.begin(), canvases.end());
    // An insertion sort: stable, and it needs no buffer.
    for (std::size_t i = 1; i < canvases.size(); ++i)
        for (std::size_t k = i; k > 0 && canvases[k - 1]->sortingOrder < canvases[k]->sortingOrder; --k)
            std::swap(canvases[k - 1], canvases[k]);
    for (Canvas* canvas : canvases) {
        Vec2 point = canvas->pixelToCanvas(pixel);
        canvas->layout();
        // The list is front first, so the first hit ends the search. worldPoint and distance keep
        // their defaults.
        if (GameObject* hit = canvas->hitTest(point)) return UiHit{hit, canvas, point};
    }
    return {};
}

Selectable* UiEvents::controlOf(GameObject* object)
{
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
        // A disabled control is passed over and the climb goes on to the parents.
        for (const auto& c : t->gameObject().components())
            if (auto* control = dynamic_cast<Selectable*>(c.get()); control && control->isActiveAndEnabled()) return control;
        // Checked after the object's own components, so a control on the canvas object itself is
        // still found, but none above it.
        if (t->gameObject().getComponent<Canvas>()) break;
    }
    return nullptr;
}

}
