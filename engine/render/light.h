// Light: the sun, a directional light shining along its object's forward axis (the scene turns it
// to set the sun's angles), with a colour, an intensity and optional shadows. The renderer uses the
// first enabled light of the scene.
#pragma once

#include <array>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/scene/field_types.h"

namespace pel {

enum class LightShadows { None, Hard, Soft };

template <>
struct EnumNames<LightShadows> {
    static constexpr std::array names{"None", "Hard", "Soft"};
};

class Light : public Behaviour {
public:
    Color color{1.0f, 0.956f, 0.839f, 1.0f};
    float intensity = 1;
    LightShadows shadows = LightShadows::Soft;
    // 0 (no darkening) to 1 (no direct light in shadow).
    float shadowStrength = 0.8f;
    // Shadows are drawn out to this distance from the camera, metres.
    float shadowDistance = 60;

    static void reflect(Reflector<Light>& r)
    {
        r.field("color", &Light::color)
            .field("intensity", &Light::intensity)
            .field("shadows", &Light::shadows)
            .field("shadowStrength", &Light::shadowStrength)
            .field("shadowDistance", &Light::shadowDistance);
    }

    // The direction the light travels (its forward axis).
    Vec3 direction() const;
    // The first enabled light of the scene, or null.
    static Light* forScene(const Scene& scene);
};

}
