// Unpacks the transformed fields (the Fields buffer: Dx_Dz with Dy_Dxz, Dyx_Dyz with Dxx_Dzz) into
// the cascade's result textures: displacement, the derivatives the material builds normals from,
// and a turbulence map: the compression 1 - J of the surface, J the Jacobian of the
// horizontal displacement, held where it peaked and fading over time, so that the material's foam
// (from all cascades' compressions) lingers behind the crests.
//
// The mip chains are made here too (2 x 2 box averages), without barriers: each invocation takes a
// block of up to 16 x 16 texels of a level and writes up to four levels below it, summing in
// registers. FillResultTextures does so from the level it fills; ReduceMips goes on from a level
// four further down, as many times as the chain needs.
uniform int Size;
// The width in texels of the level a pass starts from, and how many levels below it it writes (1 to 4).
uniform int SourceSize;
uniform int Levels;

layout(rgba32f) uniform image2D Displacement;
layout(rgba32f) uniform image2D Derivatives;
layout(rgba32f) uniform image2D Turbulence;
// The next four levels below the source; those past the end of a chain are bound but never written.
layout(rgba32f) uniform image2D DisplacementMip1;
layout(rgba32f) uniform image2D DisplacementMip2;
layout(rgba32f) uniform image2D DisplacementMip3;
layout(rgba32f) uniform image2D DisplacementMip4;
layout(rgba32f) uniform image2D DerivativesMip1;
layout(rgba32f) uniform image2D DerivativesMip2;
layout(rgba32f) uniform image2D DerivativesMip3;
layout(rgba32f) uniform image2D DerivativesMip4;
layout(rgba32f) uniform image2D TurbulenceMip1;
layout(rgba32f) uniform image2D TurbulenceMip2;
layout(rgba32f) uniform image2D TurbulenceMip3;
layout(rgba32f) uniform image2D TurbulenceMip4;

struct Texel {
    vec4 displacement;
    vec4 derivatives;
    vec4 turbulence;
};

const Texel NoTexel = Texel(vec4(0.0), vec4(0.0), vec4(0.0));

Texel sum(Texel a, Texel b)
{
    return Texel(a.displacement + b.displacement, a.derivatives + b.derivatives, a.turbulence + b.turbulence);
}

Texel quarter(Texel a)
{
    return Texel(0.25 * a.displacement, 0.25 * a.derivatives, 0.25 * a.turbulence);
}

// The source level's texel at p (each kernel defines it).
Texel sourceTexel(ivec2 p);

// level: 1 to 4 below the source, a constant at every call.
void storeMip(int level, ivec2 p, Texel t)
{
    if (level == 1) {
        imageStore(DisplacementMip1, p, t.displacement);
        imageStore(DerivativesMip1, p, t.derivatives);
        imageStore(TurbulenceMip1, p, t.turbulence);
    } else if (level == 2) {
        imageStore(DisplacementMip2, p, t.displacement);
        imageStore(DerivativesMip2, p, t.derivatives);
        imageStore(TurbulenceMip2, p, t.turbulence);
    } else if (level == 3) {
        imageStore(DisplacementMip3, p, t.displacement);
        imageStore(DerivativesMip3, p, t.derivatives);
        imageStore(TurbulenceMip3, p, t.turbulence);
    } else {
        imageStore(DisplacementMip4, p, t.displacement);
        imageStore(DerivativesMip4, p, t.derivatives);
        imageStore(TurbulenceMip4, p, t.turbulence);
    }
}

ivec2 quad(int i)
{
    return ivec2(i & 1, i >> 1);
}

// This invocation's block: (1 << Levels) texels square, row after row of blocks over the source.
// Each loop walks the 2 x 2 children of one level (a single one above the block's own levels); the
// sums of the children give the texel of the level above.
void reduceBlock()
{
    int width = 1 << Levels;
    int across = SourceSize / width;
    int block = int(gl_GlobalInvocationID.x);
    if (block >= across * across) return;
    ivec2 origin = width * ivec2(block % across, block / across);
    int n2 = Levels >= 2 ? 4 : 1, n3 = Levels >= 3 ? 4 : 1, n4 = Levels >= 4 ? 4 : 1;
    Texel sum4 = NoTexel;
    for (int i4 = 0; i4 < n4; ++i4) {
        Texel sum3 = NoTexel;
        for (int i3 = 0; i3 < n3; ++i3) {
            Texel sum2 = NoTexel;
            for (int i2 = 0; i2 < n2; ++i2) {
                ivec2 at1 = 4 * quad(i4) + 2 * quad(i3) + quad(i2);
                Texel sum1 = NoTexel;
                for (int i1 = 0; i1 < 4; ++i1) sum1 = sum(sum1, sourceTexel(origin + 2 * at1 + quad(i1)));
                storeMip(1, (origin >> 1) + at1, quarter(sum1));
                sum2 = sum(sum2, quarter(sum1));
            }
            if (Levels >= 2) storeMip(2, (origin >> 2) + 2 * quad(i4) + quad(i3), quarter(sum2));
            sum3 = sum(sum3, quarter(sum2));
        }
        if (Levels >= 3) storeMip(3, (origin >> 3) + quad(i4), quarter(sum3));
        sum4 = sum(sum4, quarter(sum3));
    }
    if (Levels >= 4) storeMip(4, origin >> 4, quarter(sum4));
}

#pragma kernel FillResultTextures
uniform float Lambda;
uniform float DeltaTime;

#include "fields_buffer.glsl"

// Seconds for the held compression to fade to 1/e once the surface stops folding.
const float FoamFadeTime = 2.5;

Texel sourceTexel(ivec2 id)
{
    vec4 first = loadPair(0, id);
    vec4 second = loadPair(1, id);
    vec2 dxDz = first.xy;
    vec2 dyDxz = first.zw;
    vec2 dyxDyz = second.xy;
    vec2 dxxDzz = second.zw;

    Texel result;
    result.displacement = vec4(Lambda * dxDz.x, dyDxz.x, Lambda * dxDz.y, 0.0);
    // Height slopes, then the diagonal of the displacement's Jacobian minus the identity.
    result.derivatives = vec4(dyxDyz, Lambda * dxxDzz);

    float jxx = 1.0 + Lambda * dxxDzz.x;
    float jzz = 1.0 + Lambda * dxxDzz.y;
    float jxz = Lambda * dyDxz.y;
    float jacobian = jxx * jzz - jxz * jxz;

    // The map starts with undefined contents; anything negative, huge or NaN counts as none.
    float previous = imageLoad(Turbulence, id).x;
    if (!(previous >= 0.0 && previous <= 100.0)) previous = 0.0;
    float compression = max(previous * exp(-DeltaTime / FoamFadeTime), 1.0 - jacobian);
    // w: the square of the height slope, whose mip averages less the square of the averaged slope
    // give the slopes' variance over a texel of any mip level (the material's specular widening).
    result.turbulence = vec4(max(compression, 0.0), jacobian, jxz, dot(dyxDyz, dyxDyz));

    imageStore(Displacement, id, result.displacement);
    imageStore(Derivatives, id, result.derivatives);
    imageStore(Turbulence, id, result.turbulence);
    return result;
}

layout(local_size_x = 8) in;
void main()
{
    reduceBlock();
}

#pragma kernel ReduceMips
Texel sourceTexel(ivec2 p)
{
    return Texel(imageLoad(Displacement, p), imageLoad(Derivatives, p), imageLoad(Turbulence, p));
}

layout(local_size_x = 8) in;
void main()
{
    reduceBlock();
}
