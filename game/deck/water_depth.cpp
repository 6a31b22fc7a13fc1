// WaterDepth: the depth under the surface, refreshed after every frame's updates.
#include "game/deck/water_depth.h"

#include <cmath>

namespace game {

// Samples the wave height at the target's position after the updates, so depth follows the moving
// surface.
void WaterDepth::lateUpdate()
{
    pel::Vec3 p = target->transform().position();
    float below = waves->GetWaterHeight(p) - p.y;
    depth = std::round(below * 100) / 100;
    // Uses the unrounded value: 0.004 below the surface gives depth 0 yet counts as submerged.
    submerged = below > 0;
}

void WaterDepth::reflect(pel::Reflector<WaterDepth>& r)
{
    r.field("target", &WaterDepth::target)
        .field("waves", &WaterDepth::waves)
        .field("depth", &WaterDepth::depth)
        .field("submerged", &WaterDepth::submerged);
}

PELAGORA_COMPONENT(WaterDepth);

}
