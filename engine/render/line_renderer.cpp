// Line renderers.
#include "engine/render/line_renderer.h"

namespace pel {

// Gives line points in world space, applying the object's transform to local ones.
Vec3 LineRenderer::worldPosition(int index) const
{
    Vec3 p = getPosition(index);
    return useWorldSpace ? p : transform().transformPoint(p);
}

PELAGORA_COMPONENT(LineRenderer);

}
