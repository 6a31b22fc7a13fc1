// Canvas: the root of a UI tree. A world canvas is a panel in the scene, placed by its Transform,
// its rectangle (its RectTransform's size, around its pivot) in canvas units that the Transform's
// scale turns into metres; its layout also places the children's Transforms, so colliders and
// look-at targets on widgets sit where they are drawn. A screen canvas covers the window in
// pixels divided by scaleFactor and is drawn over the scene, higher sortingOrder in front.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/scene/reflection.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_component.h"

namespace pel::ui {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

// One object of a canvas's tree, in drawing order (parents before children, siblings in order).
struct CanvasNode {
    GameObject* object = nullptr;
    Rect rect;
    // Index of the parent's node; -1 for the canvas itself.
    int parent = -1;
};

class Canvas final : public UiComponent {
public:
    RenderMode renderMode = RenderMode::WorldSpace;
    int sortingOrder = 0;
    // Screen canvases: window pixels per canvas unit.
    float scaleFactor = 1;

    static void reflect(Reflector<Canvas>& r)
    {
        r.field("renderMode", &Canvas::renderMode).field("sortingOrder", &Canvas::sortingOrder).field("scaleFactor", &Canvas::scaleFactor);
    }

    void onEnable() override;
    void onDisable() override;

    bool isWorld() const { return renderMode == RenderMode::WorldSpace; }
    // The canvas's own rectangle; a world canvas's pivot sits at its Transform's origin.
    Rect rootRect() const;
    // The rectangle of an object in this canvas's tree (itself included).
    Rect rectOf(const GameObject& object) const;

    // Lays the tree out and lets each control tint (and show or hide) its graphics. Returns
    // every active object below the canvas, nested canvases excepted, in drawing order.
    const std::vector<CanvasNode>& layout();
    const std::vector<CanvasNode>& nodes() const { return nodes_; }

    // World canvases: where a ray meets the canvas's front (the side its forward points away
    // from), as a distance along the ray and a canvas point. Empty when it meets the back or misses.
    std::optional<float> intersect(Vec3 origin, Vec3 direction, Vec2& canvasPoint) const;
    Vec3 canvasToWorld(Vec2 canvasPoint) const;
    // Screen canvases: a window pixel (x right, y up from the bottom left, as the mouse reports it) in canvas units, and back.
    Vec2 pixelToCanvas(Vec2 pixel) const;
    Vec2 canvasToPixel(Vec2 canvasPoint) const;

    // The front-most shown raycast target at a canvas point, after layout(); null for none.
    GameObject* hitTest(Vec2 canvasPoint) const;

private:
    void collect(GameObject& object, int parent);

    std::vector<CanvasNode> nodes_;
};

// The canvas whose tree an object belongs to (the nearest one above it, itself included).
Canvas* canvasOf(const GameObject& object);

}

namespace pel {
template <>
struct EnumNames<ui::RenderMode> {
    static constexpr std::array names{"ScreenSpaceOverlay", "WorldSpace"};
};
}
