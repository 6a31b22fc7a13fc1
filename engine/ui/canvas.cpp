// Canvas layout, hit tests and the mapping between canvas units, the world and the window.
#include "engine/ui/canvas.h"

#include "engine/ui/canvas_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/selectable.h"

namespace pel::ui {

// Turns a tree of UI objects into a flat list of rectangles and finds what lies under a point on
// it. layout() rebuilds nodes_, and hitTest() searches that list, so it sees the tree as of the
// last layout(), while rectOf() works from the current transforms instead. A ray becomes a canvas
// point through intersect() and a window pixel through pixelToCanvas(); either point can then go
// to hitTest().
PELAGORA_COMPONENT(Canvas);

void Canvas::onEnable() { CanvasRegistry::of(gameObject().scene()).add(*this); }

void Canvas::onDisable() { CanvasRegistry::of(gameObject().scene()).remove(*this); }

Rect Canvas::rootRect() const
{
    if (!isWorld()) {
        float scale = scaleFactor > 0 ? scaleFactor : 1;
        return Rect{Vec2(0, 0), screenSize() / scale};
    }
    RectTransform fallback;
    const RectTransform* rt = getComponent<RectTransform>();
    if (!rt) rt = &fallback;
    // The pivot lands on (0, 0): size (400, 200) with pivot (0.25, 0.5) spans (-100, -100) to
    // (300, 100).
    return Rect{-rt->pivot * rt->size, (Vec2(1, 1) - rt->pivot) * rt->size};
}

// Recurses up to this canvas, then applies each RectTransform on the way back down; an object
// without one takes its parent's rectangle.
Rect Canvas::rectOf(const GameObject& object) const
{
    if (&object == &gameObject()) return rootRect();
    Transform* parent = object.transform().parent();
    if (!parent) return rootRect();
    Rect outer = rectOf(parent->gameObject());
    const RectTransform* rt = object.getComponent<RectTransform>();
    return rt ? rt->rectIn(outer) : outer;
}

namespace {

void resetGraphics(const GameObject& object)
{
    // Clears what the previous layout's controls set, so a graphic that no control drives any more
    // returns to its defaults.
    for (const auto& c : object.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get())) g->tint = Color{}, g->shownByControl = true;
}

Vec2 pivotPoint(const GameObject& object, const Rect& rect)
{
    const RectTransform* rt = object.getComponent<RectTransform>();
    return rect.at(rt ? rt->pivot : Vec2(0.5f, 0.5f));
}

}

// Controls go before the rectangles, since a slider moves its fill and handle by their anchors.
const std::vector<CanvasNode>& Canvas::layout()
{
    nodes_.clear();
    collect(gameObject(), -1);
    for (const CanvasNode& node : nodes_)
        for (const auto& c : node.object->components())
            if (auto* control = dynamic_cast<Selectable*>(c.get())) control->applyToGraphics();

    // collect() pushes the canvas first, so node 0 exists; parents precede children, so each
    // parent's rectangle is ready when the loop needs it.
    nodes_[0].rect = rootRect();
    for (std::size_t i = 1; i < nodes_.size(); ++i) {
        CanvasNode& node = nodes_[i];
        const CanvasNode& parent = nodes_[static_cast<std::size_t>(node.parent)];
        const RectTransform* rt = node.object->getComponent<RectTransform>();
        node.rect = rt ? rt->rectIn(parent.rect) : parent.rect;
        if (isWorld()) {
            // The canvas's own pivot is its Transform's origin.
            Vec2 parentPivot = node.parent == 0 ? Vec2(0, 0) : pivotPoint(*parent.object, parent.rect);
            Vec3 local(pivotPoint(*node.object, node.rect) - parentPivot, 0);
            if (node.object->transform().localPosition() != local) node.object->transform().setLocalPosition(local);
        }
    }
    return nodes_;
}

void Canvas::collect(GameObject& object, int parent)
{
    // An index, not a reference: the recursive calls grow nodes_, which may move its elements.
    int index = static_cast<int>(nodes_.size());
    nodes_.push_back({&object, Rect{}, parent});
    resetGraphics(object);
    for (Transform* child : object.transform().children()) {
        GameObject& c = child->gameObject();
        // Skipping a child skips its whole subtree.
        if (c.activeInHierarchy() && !c.getComponent<Canvas>()) collect(c, index);
    }
}

std::optional<float> Canvas::intersect(Vec3 origin, Vec3 direction, Vec2& canvasPoint) const
{
    Vec3 normal = transform().forward();
    float facing = glm::dot(direction, normal);
    // Rejects rays from behind and edge-on ones, which would also divide by nearly zero below.
    if (facing <= 1e-6f) return std::nullopt;
    // Counted in lengths of direction, so it is a world distance only when direction is a unit
    // vector.
    float distance = glm::dot(transform().position() - origin, normal) / facing;
    if (distance < 0) return std::nullopt;
    Vec3 local = transform().inverseTransformPoint(origin + direction * distance);
    canvasPoint = Vec2(local.x, local.y);
    return distance;
}

Vec3 Canvas::canvasToWorld(Vec2 canvasPoint) const { return transform().transformPoint(Vec3(canvasPoint, 0)); }

Vec2 Canvas::pixelToCanvas(Vec2 pixel) const
{
    float scale = scaleFactor > 0 ? scaleFactor : 1;
    // At scale 2, pixel (300, 100) is canvas point (150, 50); a scale of zero or less counts as 1.
    return pixel / scale;
}

Vec2 Canvas::canvasToPixel(Vec2 canvasPoint) const
{
    float scale = scaleFactor > 0 ? scaleFactor : 1;
    return canvasPoint * scale;
}

GameObject* Canvas::hitTest(Vec2 canvasPoint) const
{
    // Backwards, since later nodes are drawn on top.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        if (!it->rect.contains(canvasPoint)) continue;
        for (const auto& c : it->object->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->isShown()) return it->object;
    }
    return nullptr;
}

Canvas* canvasOf(const GameObject& object) { return object.getComponentInParent<Canvas>(); }

}
