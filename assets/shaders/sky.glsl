// The sky: a full-screen triangle behind everything, coloured by the view direction between the
// horizon and zenith colours of the sun's height, with the sun's disc and glow.
#include "engine.glsl"

// The view ray from the near to the far plane: for a perspective or orthographic view it changes
// linearly across the screen, so it is worked out per corner and interpolated without perspective.
noperspective PEL_VARYING vec3 vRay;

#pragma vertex
void main()
{
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vec2 clip = corner * 2.0 - 1.0;
    vec4 far = pel_InverseViewProjection * vec4(clip, 1.0, 1.0);
    vec4 near = pel_InverseViewProjection * vec4(clip, -1.0, 1.0);
    vRay = far.xyz / far.w - near.xyz / near.w;
    // z = w: on the far plane, so only pixels nothing else covered show the sky.
    gl_Position = vec4(clip, 1.0, 1.0);
}

#pragma fragment
out vec4 fragColor;

void main()
{
    vec3 direction = normalize(vRay);
    vec3 color = pel_skyColor(direction);
    float toward = dot(direction, pel_ToSun.xyz);
    if (pel_ToSun.w > 0.5 && pel_SunDisc.w > 0.5) {
        float disc = smoothstep(0.99985, 0.99995, toward);
        float glow = pow(max(toward, 0.0), 64.0) * 0.35 + pow(max(toward, 0.0), 6.0) * 0.08;
        color += pel_SunDisc.rgb * (disc * 8.0 + glow);
    }
    fragColor = vec4(pel_toDisplay(color), 1.0);
}
