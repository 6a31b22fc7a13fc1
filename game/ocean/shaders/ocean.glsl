// The ocean surface material. Vertices of the flat clipmap grids are displaced by the three wave
// cascades, sampled at the vertex's world position over each cascade's tile length; the fragment
// builds its normal from the cascades' derivatives and shades with the Fresnel reflection of the
// sky, the water's body colour, a subsurface tint ("_SSSColor") through crests seen against the
// sun, the sun's glint, foam from the turbulence maps, and distance fog that fades into the horizon.
// Variants: CLOSE displaces and shades with all three cascades, MID with the two longest, neither
// with the longest only. A cascade's displacement, and then its shading, fade out before the last
// piece of a variant that has it ("_CloseExtent", "_MidExtent", set by the geometry each frame), so
// that neighbouring pieces drawn with different variants move their shared edges alike (the surface
// has no cracks) and the seams between variants do not show. By then the displacement's filter has
// all but averaged that cascade's waves away, as they are shorter than a few of the cells there. The sun's glint widens by the
// variance of the normals within the pixel (specular anti-aliasing), so distant water shows a broad
// sun path rather than sparkles.
// The vertex displacement is filtered to the clipmap level's vertex spacing (a mip matched to it),
// and over each level's outer band the vertices blend toward the surface that the next level's
// grid draws, triangle for triangle (geomorphing), so that nothing pops when a level moves on by a
// cell. The far rings may be drawn at half density (a vertex every two cells): the level inside
// such a ring blends toward its sparser grid, and the trim and the ring's own vertices along its
// hole lie on that grid outright, so that the surface keeps no vertex that a neighbour's edge
// passes by.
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
// Distance from the viewer (the larger of the x and z distances, in metres) within which the pieces
// with the close and the middle variant lie; the shading of cascade 2 (1) is gone at the first.
uniform float _CloseExtent = 1.0e9;
uniform float _MidExtent = 1.0e9;
// Scale of the screen-space normal variation added to the glint's roughness, and its cap.
uniform float _SpecularAAVariance = 0.5;
uniform float _SpecularAAMax = 0.18;

// Set by the geometry each frame: the viewer the levels are centred on, k (cells across a level's
// half) and the centre's cell size, metres.
uniform vec4 _ClipmapViewer = vec4(0.0);
uniform float _ClipmapGridSize = 121.0;
uniform float _ClipmapCentreCell = 0.0;
// Cells of a level's outer band over which its vertices blend toward the coarser level.
uniform float _MorphBand = 12.0;
// The number of levels drawn (rings; the centre is level -1, the skirt lies beyond the last) and the
// first whose ring has a vertex every two cells (past the last when none has).
uniform float _ClipmapActiveLevels = 8.0;
uniform float _ClipmapFirstSparse = 1.0e6;

uniform float LengthScale0 = 250.0;
uniform float LengthScale1 = 17.0;
uniform float LengthScale2 = 5.0;
// The preset's foam: FoamGain (FoamBias - J) shows through the threshold above.
uniform float FoamBias = 0.0;
uniform float FoamGain = 1.0;

uniform sampler2D _Displacement_c0;
#if defined(CLOSE) || defined(MID)
uniform sampler2D _Displacement_c1;
#endif
#ifdef CLOSE
uniform sampler2D _Displacement_c2;
#endif
uniform sampler2D _Derivatives_c0;
uniform sampler2D _Turbulence_c0;
// Every variant reads the finer cascades' turbulence, at least its last mip (the mean).
uniform sampler2D _Turbulence_c1;
uniform sampler2D _Turbulence_c2;
#if defined(CLOSE) || defined(MID)
uniform sampler2D _Derivatives_c1;
#endif
#ifdef CLOSE
uniform sampler2D _Derivatives_c2;
#endif

PEL_VARYING vec3 vWorldPosition;
PEL_VARYING vec2 vUv0;
PEL_VARYING vec2 vUv1;
PEL_VARYING vec2 vUv2;
// Weights of cascades 1 and 2 at this distance: in the displacement, and in the shading.
PEL_VARYING vec2 vDetail;
PEL_VARYING vec2 vShadingDetail;
PEL_VARYING float vHeight;

#pragma vertex
// The distance from the clipmap's viewer in the larger of x and z.
float squareDistance(vec2 xz)
{
    vec2 d = abs(xz - _ClipmapViewer.xz);
    return max(d.x, d.y);
}

// The cell size of a level's ring (level -1: the centre), and the spacing of its vertices.
float levelCell(float level) { return _ClipmapCentreCell * exp2(level + 1.0); }
bool levelSparse(float level) { return level >= _ClipmapFirstSparse; }
float levelSpacing(float level) { return levelCell(level) * (levelSparse(level) ? 2.0 : 1.0); }

// The levels' vertex spacing where the point lies, growing smoothly with the distance: a level's
// inner edge lies about (k - 1) / 2 of its cells from the viewer, its outer edge k - 1; from the
// outer band of the last full-density level on, twice that, for the half-density rings beyond.
float cellSizeAt(vec2 xz)
{
    float distance = squareDistance(xz);
    float cell = max(_ClipmapCentreCell, distance / (0.5 * (_ClipmapGridSize - 1.0)));
    if (_ClipmapFirstSparse < _ClipmapActiveLevels) {
        float lastDense = levelCell(_ClipmapFirstSparse - 1.0);
        cell *= 1.0 + clamp((distance / lastDense - (_ClipmapGridSize - 1.0 - _MorphBand)) / _MorphBand, 0.0, 1.0);
    }
    return cell;
}

// The mip whose texels are as large as the cells, so no wave shorter than two cells aliases.
float displacementLod(sampler2D map, float lengthScale, float cell)
{
    return max(log2(cell * float(textureSize(map, 0).x) / lengthScale), 0.0);
}

// The waves' displacement of the surface point at xz; a function of the point alone, so vertices
// that two pieces share move alike. A variant leaves out the cascades whose weight is zero on all
// its pieces; adding their zero would not change a bit of the sum.
vec3 displacementAt(vec2 xz)
{
    float cell = cellSizeAt(xz);
    vec3 displacement = textureLod(_Displacement_c0, xz / LengthScale0, displacementLod(_Displacement_c0, LengthScale0, cell)).xyz;
#if defined(CLOSE) || defined(MID)
    displacement += textureLod(_Displacement_c1, xz / LengthScale1, displacementLod(_Displacement_c1, LengthScale1, cell)).xyz * vDetail.x;
#endif
#ifdef CLOSE
    displacement += textureLod(_Displacement_c2, xz / LengthScale2, displacementLod(_Displacement_c2, LengthScale2, cell)).xyz * vDetail.y;
#endif
    return displacement;
}

// 1 up to half the extent (the larger of the x and z distances from the viewer), 0 from nine
// tenths of it on; an extent of 0 (no piece of that variant) gives 0 everywhere.
float fadeBefore(float extent, float distance)
{
    float t = clamp((0.9 * extent - distance) / max(0.4 * extent, 1.0e-6), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// The displacement at xz as a grid of the given spacing (aligned to the world's origin) draws it:
// interpolated over the grid's triangle around the point, or the point's own on a vertex. A full-
// density grid splits cell (i, j) along its low-to-high diagonal when i + j is even and along the
// other one when odd; a half-density ring's grid splits every cell along the first. The point lies
// on the grid's half or quarter points (it is a vertex of a finer grid), so its place in the cell is
// rounded to quarters, and every piece that shares the point finds the same samples.
// The triangle is chosen by selects and only its three corners are sampled: a software rasteriser
// runs both sides of a branch, so each sample in a branch would cost as much as one outside it.
// Every triangle's value has the form a + s (b - a) + t (c - d), d being a or b; along a cell's
// edge t (or the weight of the far corner) is zero, so the triangles on either side of it agree.
vec3 gridDisplacement(vec2 xz, float spacing, bool alternating)
{
    vec2 quarters = floor(xz / spacing * 4.0 + 0.5);
    vec2 cell = floor(quarters * 0.25);
    vec2 f = (quarters - cell * 4.0) * 0.25;
    vec2 low = cell * spacing;
    // The other diagonal: the triangle below it (corners 00, 10, 01) or above it (11, 01, 10), and
    // d = a. Along the first, the triangle under it (00, 10, 11) or over it (00, 01, 11), and d = b.
    bool other = alternating && mod(cell.x + cell.y, 2.0) == 1.0;
    bool above = other && f.x + f.y > 1.0;
    bool over = !other && f.x < f.y;
    vec2 a = above ? vec2(1.0) : vec2(0.0);
    vec2 b = above || over ? vec2(0.0, 1.0) : vec2(1.0, 0.0);
    vec2 c = other ? (above ? vec2(1.0, 0.0) : vec2(0.0, 1.0)) : vec2(1.0);
    vec2 st = above ? vec2(1.0) - f : (over ? f.yx : f);
    vec3 da = displacementAt(f == vec2(0.0) ? xz : low + a * spacing);
    vec3 db = displacementAt(low + b * spacing);
    vec3 dc = displacementAt(low + c * spacing);
    return da + st.x * (db - da) + st.y * (dc - (other ? da : db));
}

// The displacement of this vertex, with the geomorphing. pel_Position is the vertex in the piece's
// own cells: a ring and the centre span 0 to 2k, a ring's hole (k - 1) / 2 to (k - 1) / 2 + k + 1.
// Worked out without branches (see gridDisplacement): one sample of the point's own and one of a
// grid, blended.
vec3 vertexDisplacement(vec3 world)
{
    float cell = length(pel_ObjectToWorld[0].xyz);
    float level = floor(log2(cell / _ClipmapCentreCell) + 0.5) - 1.0;
    // The skirt (and pieces without the geometry's figures) keep their own displacement.
    bool ownOnly = !(_ClipmapCentreCell > 0.0) || level >= _ClipmapActiveLevels;

    vec2 local = pel_Position.xz;
    float k = _ClipmapGridSize;
    float holeLow = 0.5 * (k - 1.0), holeHigh = holeLow + k + 1.0;
    bool onHole = level >= 0.0 && all(greaterThanEqual(local, vec2(holeLow))) && all(lessThanEqual(local, vec2(holeHigh))) &&
                  (any(equal(local, vec2(holeLow))) || any(equal(local, vec2(holeHigh))));
    // A trim lies between the finer level and its ring's hole: wholly on its ring's grid, as are the
    // ring's vertices along its hole.
    bool onOwnGrid = pel_Uv.x > 0.5 || onHole;

    // Over the outer band a vertex blends toward the next level's grid (the skirt's, a vertex every
    // two cells, past the last level), and lies on it at the edge it shares with that level.
    float next = level + 1.0 < _ClipmapActiveLevels ? levelSpacing(level + 1.0) : 2.0 * cell;
    bool onEdge = any(equal(local, vec2(0.0))) || any(equal(local, vec2(2.0 * k)));
    float morph = onOwnGrid || onEdge ? 1.0 : clamp((squareDistance(world.xz) / cell - (k - 1.0 - _MorphBand)) / _MorphBand, 0.0, 1.0);
    float spacing = onOwnGrid ? levelSpacing(level) : next;
    bool alternating = !levelSparse(onOwnGrid ? level : level + 1.0);

    vec3 own = displacementAt(world.xz);
    vec3 grid = gridDisplacement(world.xz, spacing, alternating);
    // Selected, not mixed, at the ends: the unused one may not be a number (the skirt's level).
    if (ownOnly || morph <= 0.0) return own;
    return morph >= 1.0 ? grid : mix(own, grid, morph);
}

void main()
{
    vec3 world = (pel_ObjectToWorld * vec4(pel_Position, 1.0)).xyz;
    vUv0 = world.xz / LengthScale0;
    vUv1 = world.xz / LengthScale1;
    vUv2 = world.xz / LengthScale2;
    float distance = max(length(pel_CameraPosition.xyz - world), 0.001);
    vec2 detail = vec2(min(_LODScale * LengthScale1 / distance, 1.0), min(_LODScale * LengthScale2 / distance, 1.0));
    vec2 fromViewer = abs(world.xz - pel_CameraPosition.xz);
    float square = max(fromViewer.x, fromViewer.y);
    vShadingDetail = detail * vec2(1.0 - smoothstep(0.6 * _MidExtent, _MidExtent, square),
                                   1.0 - smoothstep(0.6 * _CloseExtent, _CloseExtent, square));
    // From the clipmap's viewer, as the pieces' variants are chosen.
    float clipmapSquare = squareDistance(world.xz);
    vDetail = detail * vec2(fadeBefore(_MidExtent, clipmapSquare), fadeBefore(_CloseExtent, clipmapSquare));

    vec3 displacement = vertexDisplacement(world);
    world += displacement;
    vHeight = displacement.y;
    vWorldPosition = world;
    gl_Position = pel_ViewProjection * vec4(world, 1.0);
}

#pragma fragment
out vec4 fragColor;

void main()
{
    // (height slope x, z; lambda Dxx, lambda Dzz) summed over the cascades in use; the turbulence
    // maps give the held compression 1 - J (x) and the mean square slope (w).
    vec4 derivatives = texture(_Derivatives_c0, vUv0);
    vec4 turbulenceMap = texture(_Turbulence_c0, vUv0);
    float turbulence = turbulenceMap.x;
    float slopeVariance = max(turbulenceMap.w - dot(derivatives.xy, derivatives.xy), 0.0);
#if defined(CLOSE) || defined(MID)
    vec4 derivatives1 = texture(_Derivatives_c1, vUv1);
    vec4 turbulence1 = texture(_Turbulence_c1, vUv1);
    derivatives += derivatives1 * vShadingDetail.x;
    turbulence += turbulence1.x * vShadingDetail.x;
    slopeVariance += max(turbulence1.w - dot(derivatives1.xy, derivatives1.xy), 0.0) * vShadingDetail.x;
#endif
#ifdef CLOSE
    vec4 derivatives2 = texture(_Derivatives_c2, vUv2);
    vec4 turbulence2 = texture(_Turbulence_c2, vUv2);
    derivatives += derivatives2 * vShadingDetail.y;
    turbulence += turbulence2.x * vShadingDetail.y;
    slopeVariance += max(turbulence2.w - dot(derivatives2.xy, derivatives2.xy), 0.0) * vShadingDetail.y;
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

    // The glint's lobe as a roughness (Blinn-Phong power p ~ 2 / a^2 - 2), widened by the slopes'
    // variance inside the texel the mips average and by the normal's change across the pixel; the
    // factor (p + 2) keeps the lobe's energy as it widens.
    vec3 dn = abs(dFdx(n)) + abs(dFdy(n));
    float roughness2 = 2.0 / (_SpecularPower + 2.0) + slopeVariance +
                       min(_SpecularAAVariance * dot(dn, dn), _SpecularAAMax);
    float power = 2.0 / min(roughness2, 1.0) - 2.0;
    vec3 halfway = normalize(toSun + toEye);
    float glint = pow(max(dot(n, halfway), 0.0), power) * (power + 2.0) / (_SpecularPower + 2.0) * _SpecularStrength * pel_ToSun.w;
    color += pel_SunColor.rgb * glint * fresnel * 10.0;

    // A cascade faded out of the shading still adds its mean compression (its last mip), so distant
    // crests foam as near ones do. The compressions add up (to first order) to that of the whole
    // surface: 1 - J.
    vec2 shaded = vec2(0.0);
#if defined(CLOSE) || defined(MID)
    shaded.x = vShadingDetail.x;
#endif
#ifdef CLOSE
    shaded.y = vShadingDetail.y;
#endif
    turbulence += (1.0 - shaded.x) * textureLod(_Turbulence_c1, vec2(0.5), 16.0).x +
                  (1.0 - shaded.y) * textureLod(_Turbulence_c2, vec2(0.5), 16.0).x;
    float foam = smoothstep(_FoamThreshold, _FoamThreshold + _FoamSoftness, FoamGain * (FoamBias - (1.0 - turbulence)));
    vec3 foamLit = pel_toLinear(_FoamColor.rgb) * (pel_AmbientSky.rgb + pel_SunColor.rgb * max(dot(n, toSun), 0.0) * pel_ToSun.w);
    color = mix(color, foamLit, foam);

    color = pel_applyFog(color, vWorldPosition);
    fragColor = vec4(pel_toDisplay(color), _Color.a);
}
