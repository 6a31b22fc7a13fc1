// The scene's list of enabled canvases.
#include "engine/ui/canvas_registry.h"

#include <algorithm>

#include "engine/ui/canvas.h"

namespace pel::ui {

// Keeps each scene's canvases in a service created on first use; add() ignores duplicates, and
// collect() hands out only those active at that moment.
CanvasRegistry& CanvasRegistry::of(Scene& scene)
{
    if (auto* registry = scene.service<CanvasRegistry>()) return *registry;
    return scene.addService<CanvasRegistry>();
}

void CanvasRegistry::add(Canvas& canvas)
{
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.emplace_back(&canvas);
}

void CanvasRegistry::remove(Canvas& canvas)
{
    // Also drops references whose canvas is gone.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

void CanvasRegistry::collect(std::vector<Canvas*>& out) const
{
    // Results keep the order of registration, not sortingOrder.
    out.clear();
    for (const auto& c : canvases_)
        if (Canvas* canvas = c.get(); canvas && canvas->isActiveAndEnabled()) out.push_back(canvas);
}

}
