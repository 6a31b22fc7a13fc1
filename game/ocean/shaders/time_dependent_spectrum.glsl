// The spectra of the eight fields at a time: h(k, t) from the initial pair, then displacement, slopes
// and displacement derivatives, two real fields packed into each complex field (A + i B); the four
// fields go two to an element into the Fields buffer (Dx_Dz with Dy_Dxz, Dyx_Dyz with Dxx_Dzz) for
// the FFT to transform in place.
#include "complex.glsl"

uniform float Time;
uniform int Size;

layout(rgba32f) uniform image2D H0;
layout(rgba32f) uniform image2D WavesData;
#include "fields_buffer.glsl"

#pragma kernel CalculateAmplitudes
layout(local_size_x = 8, local_size_y = 8) in;
void main()
{
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    vec4 wave = imageLoad(WavesData, id);
    vec4 h0 = imageLoad(H0, id);
    float phase = wave.w * Time;
    vec2 turn = vec2(cos(phase), sin(phase));
    // The inverse transform sums h exp(+i k.x), so h0(k) takes exp(-i omega t) for its wave to run
    // along +k, the direction of the wind that shaped it.
    vec2 h = complexMultiply(h0.xy, conjugate(turn)) + complexMultiply(h0.zw, turn);
    vec2 ih = timesI(h);
    float kx = wave.x;
    float kz = wave.z;
    float inverseK = wave.y;

    // Horizontal displacement D = i (k / |k|) h: with a positive Lambda it pulls points toward the
    // crests, which sharpens them.
    vec2 dx = ih * kx * inverseK;
    vec2 dz = ih * kz * inverseK;
    vec2 dy = h;
    vec2 dyx = ih * kx;
    vec2 dyz = ih * kz;
    vec2 dxx = -h * kx * kx * inverseK;
    vec2 dzz = -h * kz * kz * inverseK;
    vec2 dxz = -h * kx * kz * inverseK;

    storePair(0, id, vec4(dx + timesI(dz), dy + timesI(dxz)));
    storePair(1, id, vec4(dyx + timesI(dyz), dxx + timesI(dzz)));
}
