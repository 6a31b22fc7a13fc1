// The lit material: colour times texture, lit by the sun (with its shadows) and the sky's ambient
// light, a soft highlight, optional emission ("_EMISSION"), transparency from the colour's alpha
// when the material blends, and distance fog.
// PEL_SHADOWS_OFF is the renderer's, for frames without shadows (see engine.glsl).
#pragma keywords _EMISSION PEL_SHADOWS_OFF
#pragma vertex_tinted
#include "engine.glsl"

uniform vec4 _Color = vec4(1.0);
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST = vec4(1.0, 1.0, 0.0, 0.0);
uniform vec4 _EmissionColor = vec4(0.0, 0.0, 0.0, 1.0);
uniform float _Glossiness = 0.3;
// 1 on combined meshes: each part's glossiness is its vertices' alpha.
uniform float _VertexGloss = 0.0;

PEL_VARYING vec3 vWorldPosition;
PEL_VARYING vec3 vNormal;
PEL_VARYING vec2 vUv;
PEL_VARYING vec4 vColor;

#pragma vertex
void main()
{
    vec4 world = pel_ObjectToWorld * vec4(pel_Position, 1.0);
    vWorldPosition = world.xyz;
    vNormal = pel_NormalToWorld * pel_Normal;
    vUv = pel_Uv * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = pel_Color;
    gl_Position = pel_ViewProjection * world;
}

#pragma fragment
out vec4 fragColor;

void main()
{
    bool vertexGloss = _VertexGloss > 0.5;
    float glossiness = vertexGloss ? vColor.a : _Glossiness;
    vec4 albedo = texture(_MainTex, vUv) * vec4(pel_toLinear(_Color.rgb * vColor.rgb), vertexGloss ? _Color.a : _Color.a * vColor.a);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toSun = pel_ToSun.xyz;
    float shadow = pel_sunShadow(vWorldPosition, n);
    float diffuse = max(dot(n, toSun), 0.0) * shadow;
    vec3 toEye = normalize(pel_CameraPosition.xyz - vWorldPosition);
    vec3 halfway = normalize(toSun + toEye);
    float shininess = mix(8.0, 256.0, glossiness);
    float highlight = pow(max(dot(n, halfway), 0.0), shininess) * glossiness * 0.5 * shadow * step(0.0, dot(n, toSun));
    vec3 ambient = mix(pel_AmbientGround.rgb, pel_AmbientSky.rgb, n.y * 0.5 + 0.5);
    vec3 color = albedo.rgb * (ambient + pel_SunColor.rgb * diffuse) + pel_SunColor.rgb * highlight;
#ifdef _EMISSION
    color += pel_toLinear(_EmissionColor.rgb);
#endif
    color = pel_applyFog(color, vWorldPosition);
    fragColor = vec4(pel_toDisplay(color), albedo.a);
}
