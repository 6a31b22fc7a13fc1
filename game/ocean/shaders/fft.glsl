// Radix-2 FFT of square complex textures (rg32f: real, imaginary): a lookup table of twiddle factors
// and butterfly inputs per stage, one kernel dispatch per stage and axis, ping-ponging between
// Buffer0 and Buffer1, and the sign pass that recentres a spectrum whose zero frequency sits at N/2.
// Beside them the batched kernels on the fields buffer (two fields to an element): RowsFFT and
// ColumnsFFT in shared memory for any size up to 1024, and RowsFFT<N> and ColumnsFFT<N>, a line per
// invocation, for the sizes 16 to 256, and the copies of one field between a texture and the fields
// buffer. Each includes fft_lines.glsl or fields_buffer.glsl in its own section, so the stage
// kernels see no fields buffer.
#include "complex.glsl"

uniform int Size;
uniform int Step;
uniform bool PingPong;

// Texel (stage, y): the forward twiddle factor exp(-2 pi i j / N) and the two input indices of the
// butterfly that produces element y at that stage.
layout(rgba32f) uniform image2D PrecomputeBuffer;
layout(rgba32f) uniform image2D PrecomputedData;
layout(rg32f) uniform image2D Buffer0;
layout(rg32f) uniform image2D Buffer1;

int reverseBits(int value, int bits)
{
    return int(bitfieldReverse(uint(value)) >> uint(32 - bits));
}

// out[y] = in[a] + w in[b], along one axis, from the buffer PingPong names into the other.
void butterfly(ivec2 id, int element, ivec2 axis, bool inverse)
{
    vec4 data = imageLoad(PrecomputedData, ivec2(Step, element));
    vec2 w = inverse ? conjugate(data.xy) : data.xy;
    ivec2 line = id - axis * element;
    ivec2 a = line + axis * int(data.z);
    ivec2 b = line + axis * int(data.w);
    if (PingPong) {
        vec2 value = imageLoad(Buffer0, a).xy + complexMultiply(w, imageLoad(Buffer0, b).xy);
        imageStore(Buffer1, id, vec4(value, 0.0, 0.0));
    } else {
        vec2 value = imageLoad(Buffer1, a).xy + complexMultiply(w, imageLoad(Buffer1, b).xy);
        imageStore(Buffer0, id, vec4(value, 0.0, 0.0));
    }
}

#pragma kernel PrecomputeTwiddleFactorsAndInputIndices
// One thread per butterfly pair: x the stage, y the pair (0 to N/2 - 1).
layout(local_size_x = 1, local_size_y = 8) in;
void main()
{
    int stage = int(gl_GlobalInvocationID.x);
    int pair = int(gl_GlobalInvocationID.y);
    int span = 1 << stage;
    int top = (pair / span) * 2 * span + pair % span;
    int bottom = top + span;
    int j = (top * (Size / (2 * span))) % Size;
    float angle = -2.0 * PI * float(j) / float(Size);
    vec2 w = vec2(cos(angle), sin(angle));
    int a = top, b = bottom;
    if (stage == 0) {
        // The first stage reads its inputs in bit-reversed order.
        int bits = findMSB(Size);
        a = reverseBits(top, bits);
        b = reverseBits(bottom, bits);
    }
    // The bottom wing's factor is the top's times exp(-pi i) = -1.
    imageStore(PrecomputeBuffer, ivec2(stage, top), vec4(w, float(a), float(b)));
    imageStore(PrecomputeBuffer, ivec2(stage, bottom), vec4(-w, float(a), float(b)));
}

#pragma kernel HorizontalStepFFT
layout(local_size_x = 8, local_size_y = 8) in;
void main()
{
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    butterfly(id, id.x, ivec2(1, 0), false);
}

#pragma kernel VerticalStepFFT
layout(local_size_x = 8, local_size_y = 8) in;
void main()
{
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    butterfly(id, id.y, ivec2(0, 1), false);
}

#pragma kernel HorizontalStepInverseFFT
layout(local_size_x = 8, local_size_y = 8) in;
void main()
{
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    butterfly(id, id.x, ivec2(1, 0), true);
}

#pragma kernel VerticalStepInverseFFT
layout(local_size_x = 8, local_size_y = 8) in;
void main()
{
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    butterfly(id, id.y, ivec2(0, 1), true);
}

#pragma kernel Permute
layout(local_size_x = 8, local_size_y = 8) in;
void main()
{
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    float sign = ((id.x + id.y) & 1) == 0 ? 1.0 : -1.0;
    imageStore(Buffer0, id, vec4(sign * imageLoad(Buffer0, id).xy, 0.0, 0.0));
}

#pragma kernel Scale
layout(local_size_x = 8, local_size_y = 8) in;
void main()
{
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    imageStore(Buffer0, id, vec4(imageLoad(Buffer0, id).xy / float(Size * Size), 0.0, 0.0));
}

#pragma kernel CopyTextureToField
#include "fields_buffer.glsl"
// Which field of the fields buffer, from FirstPair on, a copy reads or writes.
uniform int Field;
layout(local_size_x = 8, local_size_y = 8) in;
void main()
{
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    vec4 pair = loadPair(Field / 2, id);
    vec2 value = imageLoad(Buffer0, id).xy;
    storePair(Field / 2, id, (Field & 1) == 0 ? vec4(value, pair.zw) : vec4(pair.xy, value));
}

#pragma kernel CopyFieldToTexture
#include "fields_buffer.glsl"
uniform int Field;
layout(local_size_x = 8, local_size_y = 8) in;
void main()
{
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    vec4 pair = loadPair(Field / 2, id);
    imageStore(Buffer0, id, vec4((Field & 1) == 0 ? pair.xy : pair.zw, 0.0, 0.0));
}

#pragma kernel RowsFFT
#include "fft_lines.glsl"
layout(local_size_x = 16) in;
void main()
{
    transformLine(true);
}

#pragma kernel ColumnsFFT
#include "fft_lines.glsl"
layout(local_size_x = 16) in;
void main()
{
    transformLine(false);
}

#pragma kernel RowsFFT16
#include "fft_lines.glsl"
layout(local_size_x = 8) in;
void main()
{
    invocationLineFFT4x4(true);
}

#pragma kernel ColumnsFFT16
#include "fft_lines.glsl"
layout(local_size_x = 8) in;
void main()
{
    invocationLineFFT4x4(false);
}

#pragma kernel RowsFFT32
#include "fft_lines.glsl"
layout(local_size_x = 8) in;
void main()
{
    invocationLineFFT8x4(true);
}

#pragma kernel ColumnsFFT32
#include "fft_lines.glsl"
layout(local_size_x = 8) in;
void main()
{
    invocationLineFFT8x4(false);
}

#pragma kernel RowsFFT64
#include "fft_lines.glsl"
layout(local_size_x = 8) in;
void main()
{
    invocationLineFFT8x8(true);
}

#pragma kernel ColumnsFFT64
#include "fft_lines.glsl"
layout(local_size_x = 8) in;
void main()
{
    invocationLineFFT8x8(false);
}

#pragma kernel RowsFFT128
#include "fft_lines.glsl"
layout(local_size_x = 8) in;
void main()
{
    invocationLineFFT16x8(true);
}

#pragma kernel ColumnsFFT128
#include "fft_lines.glsl"
layout(local_size_x = 8) in;
void main()
{
    invocationLineFFT16x8(false);
}

#pragma kernel RowsFFT256
#include "fft_lines.glsl"
layout(local_size_x = 8) in;
void main()
{
    invocationLineFFT16x16(true);
}

#pragma kernel ColumnsFFT256
#include "fft_lines.glsl"
layout(local_size_x = 8) in;
void main()
{
    invocationLineFFT16x16(false);
}
