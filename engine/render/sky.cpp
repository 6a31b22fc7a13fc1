// Sky colours by sun height.
#include "engine/render/sky.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"

namespace pel {

Sky* Sky::forScene(const Scene& scene)
{
    for (Behaviour* b : scene.behaviours()) {
        auto* sky = dynamic_cast<Sky*>(b);
        if (sky && sky->isActiveAndEnabled() && !sky->gameObject().isDestroyed()) return sky;
    }
    return nullptr;
}

SkyColors skyColors(const Vec3& toSun, float exposure)
{
    // Sun elevation in degrees, from -90 (straight down) to 90.
    float elevation = glm::degrees(std::asin(std::clamp(toSun.y, -1.0f, 1.0f)));
    // 0 at night (sun 12 degrees or more below the horizon), 1 by day (sun 25 degrees or more up).
    float day = std::clamp((elevation + 12.0f) / 37.0f, 0.0f, 1.0f);
    day = day * day * (3 - 2 * day);
    // Strongest when the sun sits on the horizon.
    float dusk = std::clamp(1.0f - std::abs(elevation) / 15.0f, 0.0f, 1.0f);

    const Vec3 dayZenith(0.22f, 0.45f, 0.85f), dayHorizon(0.70f, 0.80f, 0.92f);
    const Vec3 nightZenith(0.01f, 0.015f, 0.04f), nightHorizon(0.03f, 0.04f, 0.08f);
    const Vec3 duskHorizon(0.95f, 0.52f, 0.28f), duskZenith(0.28f, 0.30f, 0.50f);

    SkyColors c;
    c.zenith = glm::mix(glm::mix(nightZenith, dayZenith, day), duskZenith, dusk * 0.5f);
    c.horizon = glm::mix(glm::mix(nightHorizon, dayHorizon, day), duskHorizon, dusk * 0.75f);
    c.sun = glm::mix(Vec3(1.0f, 0.97f, 0.9f), Vec3(1.0f, 0.55f, 0.3f), dusk);
    c.zenith *= exposure;
    c.horizon *= exposure;
    c.ambientSky = c.zenith * 0.9f + c.horizon * 0.3f;
    c.ambientGround = c.horizon * 0.35f;
    return c;
}

PELAGORA_COMPONENT(Sky);

}
