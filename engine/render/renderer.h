// Renderer: draws a scene's camera into a render target: the sun's shadow map, opaque meshes
// (static parts combined per material, the rest sorted by queue, shader, material and mesh; everything
// culled to the camera's or the sun's view), the sky, lines, then transparent meshes back to front and
// particles, with distance fog toward the horizon; overlays (screen-space UI) come last. It counts
// draw calls, triangles and state changes, and allocates nothing in a steady frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_stats.h"

namespace pel {

class Scene;
class Camera;
class RenderTarget;

// One draw of a frame, for tools that ask where a frame's draw calls go (Renderer::setDrawLog).
struct DrawRecord {
    const char* pass;  // "shadow", "opaque", "sky", "transparent", "lines", "particles"
    std::string what;  // the object's path, or the combined group's name
    std::string material;
    long long triangles;
};

struct OverlayContext {
    const Camera& camera;
    int width;
    int height;
};

class Renderer {
public:
    // Needs a GL context; loads the engine's shaders (throws AssetError when one is missing).
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void render(const Scene& scene, RenderTarget& target);
    const RenderStats& stats() const { return stats_; }

    // Static parts that share a material are drawn as one mesh (see detail/static_batches.h), and
    // alike meshes in a row as one instanced draw; off draws every renderer on its own, which looks
    // the same.
    void setCombineStatic(bool combine);
    bool combinesStatic() const;
    // Off: no shadow pass, whatever the sun asks for.
    void setShadows(bool on);
    bool shadows() const;

    // While set, each frame's draws are listed in log (cleared at the frame's start); for tools,
    // not for steady frames (it allocates).
    void setDrawLog(std::vector<DrawRecord>* log);

    // Scene overlays draw into the frame before it is resolved, with its depth and at the render
    // scale (world-space UI); screen overlays draw on the resolved image at the window's full size.
    enum class OverlayPass { Scene, Screen };
    using Overlay = std::function<void(const OverlayContext& context)>;
    int addOverlay(Overlay overlay, OverlayPass pass = OverlayPass::Scene);
    void removeOverlay(int id);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

}
