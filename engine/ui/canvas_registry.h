// CanvasRegistry: the enabled canvases of a scene, in the order they were enabled; pointer rays
// and the renderer walk it.
#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace pel::ui {

class Canvas;

class CanvasRegistry final : public SceneService {
public:
    // The scene's registry, made on first use.
    static CanvasRegistry& of(Scene& scene);

    void add(Canvas& canvas);
    void remove(Canvas& canvas);
    // Live, enabled canvases; fills out (reusing its storage).
    void collect(std::vector<Canvas*>& out) const;

private:
    std::vector<Ref<Canvas>> canvases_;
};

}
