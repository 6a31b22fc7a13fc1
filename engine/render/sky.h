// Sky and fog: the sky's colours follow the sun's height (blue by day, warm at sunrise and sunset,
// dark at night), and distance fog fades far surfaces into the horizon colour. A Sky component in a
// scene sets the fog; without one the defaults hold.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/scene/reflection.h"

namespace pel {

class Sky : public Behaviour {
public:
    bool fog = true;
    // Fog thickness per metre: the fraction of a surface's colour left at distance d is exp(-density * d).
    float fogDensity = 0.0025f;
    // Brightness of the sky and its ambient light.
    float exposure = 1;

    static void reflect(Reflector<Sky>& r)
    {
        r.field("fog", &Sky::fog).field("fogDensity", &Sky::fogDensity).field("exposure", &Sky::exposure);
    }

    static Sky* forScene(const Scene& scene);
};

struct SkyColors {
    Vec3 zenith;
    Vec3 horizon;
    // Ambient light from above and below.
    Vec3 ambientSky;
    Vec3 ambientGround;
    // Tint of the sun's disc and of its direct light near the horizon.
    Vec3 sun;
};

// toSun: unit vector toward the sun (minus the light's direction).
SkyColors skyColors(const Vec3& toSun, float exposure = 1);

}
