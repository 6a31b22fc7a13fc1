// What every material shader shares: the per-frame block, the per-object matrices, the vertex
// inputs, colour conversion, sun shadows and distance fog. Colours in the frame block are linear;
// material colours are display colours (converted with pel_toLinear); shaders write display colours.

layout(std140, binding = 0) uniform PelFrame {
    mat4 pel_ViewProjection;
    mat4 pel_View;
    mat4 pel_Projection;
    mat4 pel_InverseViewProjection;
    mat4 pel_ShadowMatrix;
    vec4 pel_CameraPosition;   // w: time, seconds
    vec4 pel_ToSun;            // w: 1 with a sun
    vec4 pel_SunColor;
    vec4 pel_AmbientSky;
    vec4 pel_AmbientGround;
    vec4 pel_FogColor;         // w: density per metre
    vec4 pel_SkyZenith;
    vec4 pel_SkyHorizon;
    vec4 pel_SunDisc;
    vec4 pel_ShadowParams;     // x: strength, y: soft, z: texel size, w: normal offset
    vec4 pel_Viewport;
};

#include "instancing.glsl"
uniform float pel_ReceiveShadows = 1.0;

#ifdef PEL_VERTEX
layout(location = 0) in vec3 pel_Position;
layout(location = 1) in vec3 pel_Normal;
layout(location = 2) in vec2 pel_Uv;
layout(location = 3) in vec4 pel_Color;
#endif

vec3 pel_toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }

vec3 pel_toDisplay(vec3 c)
{
    // A gentle shoulder above 0.8 keeps bright sunlit surfaces from clipping flat.
    vec3 shoulder = 0.8 + 0.2 * (1.0 - exp(-(c - 0.8) / 0.2));
    c = mix(c, shoulder, step(vec3(0.8), c));
    return pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2));
}

// Fades toward the horizon colour with distance from the camera.
vec3 pel_applyFog(vec3 color, vec3 worldPosition)
{
    float density = pel_FogColor.w;
    if (density <= 0.0) return color;
    float d = length(worldPosition - pel_CameraPosition.xyz);
    float keep = exp(-density * d);
    return mix(pel_FogColor.rgb, color, keep);
}

// The sky's colour in a direction (also what the fog fades into at the horizon).
vec3 pel_skyColor(vec3 direction)
{
    float up = clamp(direction.y, 0.0, 1.0);
    vec3 sky = mix(pel_SkyHorizon.rgb, pel_SkyZenith.rgb, pow(up, 0.5));
    // Below the horizon: the horizon colour darkening a little toward the nadir.
    sky = direction.y < 0.0 ? pel_SkyHorizon.rgb * mix(1.0, 0.7, clamp(-direction.y * 3.0, 0.0, 1.0)) : sky;
    return sky;
}

#ifdef PEL_FRAGMENT
uniform sampler2DShadow pel_ShadowMap;

// 1 in full sunlight, 1 - strength in full shadow. A shader that declares the keyword
// PEL_SHADOWS_OFF is built with it for frames without shadows, and then has no lookups at all.
float pel_sunShadow(vec3 worldPosition, vec3 normal)
{
#ifdef PEL_SHADOWS_OFF
    return 1.0;
#else
    if (pel_ShadowParams.x <= 0.0 || pel_ReceiveShadows < 0.5) return 1.0;
    vec3 p = worldPosition + normal * pel_ShadowParams.w;
    vec4 s = pel_ShadowMatrix * vec4(p, 1.0);
    vec3 coord = s.xyz / s.w;
    if (any(lessThan(coord, vec3(0.0))) || any(greaterThan(coord, vec3(1.0)))) return 1.0;
    float lit;
    if (pel_ShadowParams.y > 0.5) {
        lit = 0.0;
        float texel = pel_ShadowParams.z;
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) lit += texture(pel_ShadowMap, coord + vec3(x, y, 0) * texel * 1.5);
        lit /= 9.0;
    } else {
        lit = texture(pel_ShadowMap, coord);
    }
    return mix(1.0 - pel_ShadowParams.x, 1.0, lit);
#endif
}
#endif
