// The unlit material: colour times texture, untouched by light, with distance fog.
#pragma vertex_tinted
#include "engine.glsl"

uniform vec4 _Color = vec4(1.0);
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST = vec4(1.0, 1.0, 0.0, 0.0);

PEL_VARYING vec3 vWorldPosition;
PEL_VARYING vec2 vUv;
PEL_VARYING vec4 vColor;

#pragma vertex
void main()
{
    vec4 world = pel_ObjectToWorld * vec4(pel_Position, 1.0);
    vWorldPosition = world.xyz;
    vUv = pel_Uv * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = pel_Color;
    gl_Position = pel_ViewProjection * world;
}

#pragma fragment
out vec4 fragColor;

void main()
{
    vec4 c = texture(_MainTex, vUv) * vec4(pel_toLinear(_Color.rgb * vColor.rgb), _Color.a * vColor.a);
    fragColor = vec4(pel_toDisplay(pel_applyFog(c.rgb, vWorldPosition)), c.a);
}
