// Lines: camera-facing strips in one colour, unlit, with distance fog. Vertices are in world space.
#include "engine.glsl"

PEL_VARYING vec3 vWorldPosition;
PEL_VARYING vec4 vColor;

#pragma vertex
void main()
{
    vWorldPosition = pel_Position;
    vColor = pel_Color;
    gl_Position = pel_ViewProjection * vec4(pel_Position, 1.0);
}

#pragma fragment
out vec4 fragColor;

void main()
{
    vec3 c = pel_applyFog(pel_toLinear(vColor.rgb), vWorldPosition);
    fragColor = vec4(pel_toDisplay(c), vColor.a);
}
