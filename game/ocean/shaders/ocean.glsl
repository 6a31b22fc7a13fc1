// The ocean surface material. Vertices of the flat clipmap grids are displaced by the three wave
// cascades, sampled at the vertex's world position over each cascade's tile length; the fragment
// builds its normal from the cascades' derivatives and shades with the Fresnel reflection of the
// sky, the water's body colour, a subsurface tint ("_SSSColor") through crests seen against the
// sun, the sun's glint, foam from the turbulence maps, and distance fog that fades into the horizon.
// Variants: CLOSE shades with all three cascades, MID with the two longest, neither with the longest
// only. Every variant displaces by all three (faded with distance), so that neighbouring pieces drawn
// with different variants share their edges and the surface has no cracks.
#pragma keywords CLOSE MID
#include "engine.glsl"

uniform vec4 _Color = vec4(0.02, 0.1, 0.16, 1.0);
uniform vec4 _SSSColor = vec4(0.05, 0.45, 0.4, 1.0);
uniform float _SSSStrength = 0.35;
uniform float _SSSPower = 4.0;
uniform float _SSSBase = 0.08;
// Metres of crest height over which the subsurface tint comes in.
uniform float _SSSHeight = 1.5;
uniform vec4 _FoamColor = vec4(0.92, 0.95, 0.97, 1.0);
uniform float _FoamThreshold = 0.45;
uniform float _FoamSoftness = 0.35;
uniform float _SpecularPower = 700.0;
uniform float _SpecularStrength = 4.0;
// A finer cascade fades out beyond this many of its tile lengths from the eye.
uniform float _LODScale = 8.0;

uniform float LengthScale0 = 250.0;
uniform float LengthScale1 = 17.0;
uniform float LengthScale2 = 5.0;

uniform sampler2D _Displacement_c0;
uniform sampler2D _Displacement_c1;
uniform sampler2D _Displacement_c2;
uniform sampler2D _Derivatives_c0;
uniform sampler2D _Turbulence_c0;
#if defined(CLOSE) || defined(MID)
uniform sampler2D _Derivatives_c1;
uniform sampler2D _Turbulence_c1;
#endif
#ifdef CLOSE
uniform sampler2D _Derivatives_c2;
uniform sampler2D _Turbulence_c2;
#endif

PEL_VARYING vec3 vWorldPosition;
PEL_VARYING vec2 vUv0;
PEL_VARYING vec2 vUv1;
PEL_VARYING vec2 vUv2;
// Weights of cascades 1 and 2 at this distance.
PEL_VARYING vec2 vDetail;
PEL_VARYING float vHeight;

#pragma vertex
void main()
{
    vec3 world = (pel_ObjectToWorld * vec4(pel_Position, 1.0)).xyz;
    vUv0 = world.xz / LengthScale0;
    vUv1 = world.xz / LengthScale1;
    vUv2 = world.xz / LengthScale2;
    float distance = max(length(pel_CameraPosition.xyz - world), 0.001);
    vDetail = vec2(min(_LODScale * LengthScale1 / distance, 1.0), min(_LODScale * LengthScale2 / distance, 1.0));

    vec3 displacement = textureLod(_Displacement_c0, vUv0, 0.0).xyz + textureLod(_Displacement_c1, vUv1, 0.0).xyz * vDetail.x +
                        textureLod(_Displacement_c2, vUv2, 0.0).xyz * vDetail.y;
    world += displacement;
    vHeight = displacement.y;
    vWorldPosition = world;
    gl_Position = pel_ViewProjection * vec4(world, 1.0);
}

#pragma fragment
out vec4 fragColor;

void main()
{
    // (height slope x, z; lambda Dxx, lambda Dzz) summed over the cascades in use.
    vec4 derivatives = texture(_Derivatives_c0, vUv0);
    float turbulence = texture(_Turbulence_c0, vUv0).x;
#if defined(CLOSE) || defined(MID)
    derivatives += texture(_Derivatives_c1, vUv1) * vDetail.x;
    turbulence += texture(_Turbulence_c1, vUv1).x * vDetail.x;
#endif
#ifdef CLOSE
    derivatives += texture(_Derivatives_c2, vUv2) * vDetail.y;
    turbulence += texture(_Turbulence_c2, vUv2).x * vDetail.y;
#endif
    // Slopes over the displaced surface: the height slope divided by the stretch of the horizontal
    // displacement (kept away from zero where the surface folds).
    vec2 slope = derivatives.xy / max(vec2(1.0) + derivatives.zw, vec2(0.2));
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));

    vec3 toEye = normalize(pel_CameraPosition.xyz - vWorldPosition);
    vec3 toSun = pel_ToSun.xyz;
    float facing = max(dot(n, toEye), 0.0);
    float fresnel = 0.02 + 0.98 * pow(1.0 - facing, 5.0);

    vec3 reflected = reflect(-toEye, n);
    // A normal tilted past the view reflects below the horizon: take the mirror image above it.
    reflected.y = abs(reflected.y);
    vec3 sky = pel_skyColor(normalize(reflected));

    float sunHeight = max(toSun.y, 0.0) * pel_ToSun.w;
    vec3 body = pel_toLinear(_Color.rgb) * (pel_AmbientSky.rgb + pel_SunColor.rgb * sunHeight * 0.6);
    float againstSun = pow(clamp(dot(toEye, -toSun), 0.0, 1.0), _SSSPower) * pel_ToSun.w;
    float crest = clamp(vHeight / _SSSHeight, 0.0, 1.0);
    vec3 subsurface = pel_toLinear(_SSSColor.rgb) * pel_SunColor.rgb * (_SSSBase + _SSSStrength * againstSun) * crest;
    vec3 color = mix(body + subsurface, sky, fresnel);

    vec3 halfway = normalize(toSun + toEye);
    float glint = pow(max(dot(n, halfway), 0.0), _SpecularPower) * _SpecularStrength * pel_ToSun.w;
    color += pel_SunColor.rgb * glint * fresnel * 10.0;

    float foam = smoothstep(_FoamThreshold, _FoamThreshold + _FoamSoftness, turbulence);
    vec3 foamLit = pel_toLinear(_FoamColor.rgb) * (pel_AmbientSky.rgb + pel_SunColor.rgb * max(dot(n, toSun), 0.0) * pel_ToSun.w);
    color = mix(color, foamLit, foam);

    color = pel_applyFog(color, vWorldPosition);
    fragColor = vec4(pel_toDisplay(color), _Color.a);
}
