// The travel limit shared by the deck machines' movement requests: a part moves while its travel so
// far has not yet reached the limit in the direction of its rate, so it may pass the limit by at
// most one frame's step, and a rate of 0 never moves.
#pragma once

#include "engine/core/math.h"

namespace game::deck {

// The step (rate x dt) to take this frame for a part that has travelled `travelled` within
// (limit.x, limit.y), added to `travelled`; 0 (nothing added) when the limit holds it.
inline float limitedTravelStep(const pel::Vec2& limit, float rate, float dt, float& travelled)
{
    if (!((rate > 0 && travelled < limit.y) || (rate < 0 && travelled > limit.x))) return 0;
    float step = rate * dt;
    travelled += step;
    return step;
}

}
