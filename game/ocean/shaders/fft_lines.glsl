// The batched FFT's line transform, included in fft.glsl's shared part: one workgroup transforms
// a whole line (a row or a column) in shared memory with a Stockham transform, so a 2D transform
// is two dispatches instead of 2 log N. Up to four textures go through at once, the workgroup's z
// picking the field. Twiddles come from the last stage of the lookup table, which holds
// exp(-2 pi i m / N) for every m.

// The longest line the shared memory holds; longer sizes take the stage path.
const int BATCH_MAX_LINE = 1024;
// Threads per line (the kernels' local_size_x): one radix-16 butterfly each at N = 256. Idle
// threads cost nearly as much as busy ones on a software rasteriser (64 threads measured twice as
// slow there).
const int BATCH_THREADS = 16;

// 16: radix-16 stages (two fewer barriers per line than radix 4 at N = 256); 4: radix-4 stages.
// Either way a radix-4 or radix-2 stage takes up what is left.
uniform int Radix;
uniform bool Inverse;
// Column pass only: the (-1)^(x+y) sign pass and the 1 / N^2 normalisation, folded into the store.
uniform bool PermuteOutput;
uniform bool ScaleOutput;

layout(rg32f) uniform image2D Field0;
layout(rg32f) uniform image2D Field1;
layout(rg32f) uniform image2D Field2;
layout(rg32f) uniform image2D Field3;

// Two halves, each stage reading one and writing the other.
shared vec2 batchLine[2 * BATCH_MAX_LINE];

vec2 loadField(int field, ivec2 p)
{
    if (field == 0) return imageLoad(Field0, p).xy;
    if (field == 1) return imageLoad(Field1, p).xy;
    if (field == 2) return imageLoad(Field2, p).xy;
    return imageLoad(Field3, p).xy;
}

void storeField(int field, ivec2 p, vec2 value)
{
    if (field == 0) imageStore(Field0, p, vec4(value, 0.0, 0.0));
    else if (field == 1) imageStore(Field1, p, vec4(value, 0.0, 0.0));
    else if (field == 2) imageStore(Field2, p, vec4(value, 0.0, 0.0));
    else imageStore(Field3, p, vec4(value, 0.0, 0.0));
}

// exp(sign 2 pi i m / N), sign -1 forward, +1 inverse.
vec2 twiddle(int m)
{
    vec2 w = imageLoad(PrecomputedData, ivec2(findMSB(Size) - 1, m & (Size - 1))).xy;
    return Inverse ? conjugate(w) : w;
}

// multiplies by the direction's i: -i forward, +i inverse.
vec2 rotateQuarter(vec2 z)
{
    return Inverse ? timesI(z) : -timesI(z);
}

void dft2(inout vec2 v[2])
{
    vec2 t = v[0] - v[1];
    v[0] += v[1];
    v[1] = t;
}

void dft4(inout vec2 x0, inout vec2 x1, inout vec2 x2, inout vec2 x3)
{
    vec2 s02 = x0 + x2, d02 = x0 - x2;
    vec2 s13 = x1 + x3, d13 = rotateQuarter(x1 - x3);
    x0 = s02 + s13;
    x1 = d02 + d13;
    x2 = s02 - s13;
    x3 = d02 - d13;
}

void dft4(inout vec2 v[4])
{
    dft4(v[0], v[1], v[2], v[3]);
}

// The 16-point DFT as 4 x 4: columns, the inner twiddles exp(sign 2 pi i n k / 16), rows, and the
// transpose back into natural order.
void dft16(inout vec2 v[16])
{
    for (int n = 0; n < 4; ++n) dft4(v[n], v[n + 4], v[n + 8], v[n + 12]);
    float sign = Inverse ? 1.0 : -1.0;
    for (int n = 1; n < 4; ++n)
        for (int k = 1; k < 4; ++k) {
            float angle = sign * 2.0 * PI * float(n * k) / 16.0;
            v[4 * k + n] = complexMultiply(v[4 * k + n], vec2(cos(angle), sin(angle)));
        }
    for (int k = 0; k < 4; ++k) dft4(v[4 * k], v[4 * k + 1], v[4 * k + 2], v[4 * k + 3]);
    vec2 t[16] = v;
    for (int k1 = 0; k1 < 4; ++k1)
        for (int k2 = 0; k2 < 4; ++k2) v[k1 + 4 * k2] = t[4 * k1 + k2];
}

// Where element e of the line sits in the texture.
ivec2 linePoint(bool rows, int line, int e)
{
    return rows ? ivec2(e, line) : ivec2(line, e);
}

// The store of the last stage: on the column pass with the sign pass and normalisation folded in.
void batchStore(bool rows, int line, int field, int e, vec2 value)
{
    ivec2 p = linePoint(rows, line, e);
    if (!rows) {
        if (PermuteOutput && ((p.x + p.y) & 1) == 1) value = -value;
        if (ScaleOutput) value /= float(Size * Size);
    }
    storeField(field, p, value);
}

// Element e of a stage's input: the texture on the first stage, else shared memory from `from`.
vec2 stageInput(bool first, int from, bool rows, int line, int field, int e)
{
    return first ? loadField(field, linePoint(rows, line, e)) : batchLine[from + e];
}

void stageOutput(bool last, int to, bool rows, int line, int field, int e, vec2 value)
{
    if (last) batchStore(rows, line, field, e, value);
    else batchLine[to + e] = value;
}

// One Stockham stage of radix R over the line; span is the length of the sub-transforms already
// done. The radix is a constant in each copy so the values stay in registers.
#define STOCKHAM_STAGE(NAME, R)                                                                     \
    void NAME(int span, bool first, bool last, int from, int to, bool rows, int line, int field)    \
    {                                                                                               \
        int stride = Size / R;                                                                      \
        for (int j = int(gl_LocalInvocationID.x); j < stride; j += BATCH_THREADS) {                 \
            vec2 v[R];                                                                              \
            for (int r = 0; r < R; ++r) v[r] = stageInput(first, from, rows, line, field, j + r * stride); \
            int k = j % span;                                                                       \
            if (span > 1) {                                                                         \
                vec2 w = twiddle(k * (Size / (span * R)));                                          \
                vec2 wr = w;                                                                        \
                for (int r = 1; r < R; ++r) {                                                       \
                    v[r] = complexMultiply(v[r], wr);                                               \
                    wr = complexMultiply(wr, w);                                                    \
                }                                                                                   \
            }                                                                                       \
            dft##R(v);                                                                              \
            int base = (j / span) * span * R + k;                                                   \
            for (int r = 0; r < R; ++r) stageOutput(last, to, rows, line, field, base + r * span, v[r]); \
        }                                                                                           \
    }

STOCKHAM_STAGE(stage16, 16)
STOCKHAM_STAGE(stage4, 4)
STOCKHAM_STAGE(stage2, 2)

// The line's whole transform: stages of the chosen radix while they fit, then what is left.
void transformLine(bool rows)
{
    int line = int(gl_WorkGroupID.x);
    int field = int(gl_WorkGroupID.z);
    int from = 0, to = BATCH_MAX_LINE;
    int span = 1;
    while (span < Size) {
        int left = Size / span;
        int radix = (Radix >= 16 && left >= 16) ? 16 : (left >= 4 ? 4 : 2);
        bool first = span == 1;
        bool last = span * radix == Size;
        if (radix == 16) stage16(span, first, last, from, to, rows, line, field);
        else if (radix == 4) stage4(span, first, last, from, to, rows, line, field);
        else stage2(span, first, last, from, to, rows, line, field);
        if (!last) barrier();
        int swap = from;
        from = to;
        to = swap;
        span *= radix;
    }
}
