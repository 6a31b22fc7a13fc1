// A cascade's complex fields, two to an element of the Fields buffer (xy the even field, zw the odd
// one): pair p covers elements (FirstPair + p) N^2 to (FirstPair + p + 1) N^2 - 1, row after row,
// N = Size; cascades of one size share a buffer, each from its own first pair. The amplitudes
// kernel writes them, the batched FFT transforms them in place and the merge reads them. Stores go
// through the buffer and loads through FieldsView, the same buffer seen as an image buffer: on a
// software rasteriser those are the cheap way each way (a buffer load costs a loop per value, an
// image store one per texel with its format conversion). Needs `Size`.
#extension GL_ARB_gpu_shader_int64 : enable

// Where the driver has 64-bit integers an element is stored as two of them, the bits of the four
// floats unchanged: a software rasteriser stores value by value, so that is half the stores.
#ifdef GL_ARB_gpu_shader_int64
layout(std430) buffer Fields
{
    u64vec2 fields[];
};
#else
layout(std430) buffer Fields
{
    vec4 fields[];
};
#endif
layout(rgba32f) uniform readonly imageBuffer FieldsView;
uniform int FirstPair;

// The element of point p of pair `pair`.
int pairIndex(int pair, ivec2 p)
{
    return ((FirstPair + pair) * Size + p.y) * Size + p.x;
}

vec4 loadPair(int pair, ivec2 p)
{
    return imageLoad(FieldsView, pairIndex(pair, p));
}

void storePair(int pair, ivec2 p, vec4 value)
{
#ifdef GL_ARB_gpu_shader_int64
    uvec4 bits = floatBitsToUint(value);
    fields[pairIndex(pair, p)] = u64vec2(packUint2x32(bits.xy), packUint2x32(bits.zw));
#else
    fields[pairIndex(pair, p)] = value;
#endif
}
