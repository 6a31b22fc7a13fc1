// Particles: round soft sprites facing the camera, lit by the ambient light and the sun, fading
// with their age (the vertex alpha). Vertices are in world space.
#include "engine.glsl"

PEL_VARYING vec3 vWorldPosition;
PEL_VARYING vec2 vUv;
PEL_VARYING vec4 vColor;

#pragma vertex
void main()
{
    vWorldPosition = pel_Position;
    vUv = pel_Uv;
    vColor = pel_Color;
    gl_Position = pel_ViewProjection * vec4(pel_Position, 1.0);
}

#pragma fragment
out vec4 fragColor;

void main()
{
    float r = length(vUv * 2.0 - 1.0);
    float alpha = vColor.a * (1.0 - smoothstep(0.6, 1.0, r));
    if (alpha <= 0.002) discard;
    vec3 light = pel_AmbientSky.rgb + pel_SunColor.rgb * 0.6;
    vec3 c = pel_applyFog(pel_toLinear(vColor.rgb) * light, vWorldPosition);
    fragColor = vec4(pel_toDisplay(c), alpha);
}
