// The sun.
#include "engine/render/light.h"

#include "engine/core/scene.h"

namespace pel {

// Finds the sun by scanning the scene's behaviours in order for the first active Light whose
// object is not destroyed.
Vec3 Light::direction() const { return transform().forward(); }

Light* Light::forScene(const Scene& scene)
{
    for (Behaviour* b : scene.behaviours()) {
        auto* light = dynamic_cast<Light*>(b);
        if (light && light->isActiveAndEnabled() && !light->gameObject().isDestroyed()) return light;
    }
    return nullptr;
}

PELAGORA_COMPONENT(Light);

}
