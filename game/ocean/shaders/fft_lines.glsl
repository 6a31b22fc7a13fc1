// The batched FFT's line transforms, included in each batched kernel's section of fft.glsl. The
// fields are N x N complex values held two by two in the Fields buffer (see fields_buffer.glsl); the
// workgroup's z picks the pair, so a 2D transform of every field a dispatch is given is two
// dispatches (rows, then columns) instead of 2 log N per field, and every load and store moves two fields' values
// (a software rasteriser spends most of a transform on its loads and stores).
// Two kinds of kernel:
// - a line per invocation (sizes 16 to 256): each invocation transforms a whole line of a pair in
//   its own memory as two passes of small unrolled DFTs (N = N1 x N2), with no shared memory and no
//   barrier; a group of 8 invocations is 8 lines side by side;
// - in shared memory (any size up to 1024): a workgroup transforms a line of a pair with Stockham
//   stages of a chosen radix, twiddles from the last stage of the lookup table, which holds
//   exp(-2 pi i m / N) for every m.
#include "fields_buffer.glsl"

// The longest line the shared memory holds (two halves of a pair line: the 32 KB every GL 4.3
// implementation gives a workgroup); longer sizes take the stage path.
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

// Two halves, each stage reading one and writing the other.
shared vec4 batchLine[2 * BATCH_MAX_LINE];

// Element e of a line: along x on the row pass, along y on the column pass.
ivec2 linePoint(bool rows, int line, int e)
{
    return rows ? ivec2(e, line) : ivec2(line, e);
}

// Both halves of a pair times the same complex factor.
vec4 pairTimes(vec4 pair, vec2 w)
{
    return vec4(complexMultiply(pair.xy, w), complexMultiply(pair.zw, w));
}

// exp(sign 2 pi i m / n), sign -1 forward, +1 inverse: with m and n known at compile time the
// cosine and sine are constants.
vec2 constantTwiddle(int m, int n)
{
    float angle = 2.0 * PI * float(m) / float(n);
    float s = sin(angle);
    return vec2(cos(angle), Inverse ? s : -s);
}

// exp(sign 2 pi i m / N), sign -1 forward, +1 inverse.
vec2 twiddle(int m)
{
    vec2 w = imageLoad(PrecomputedData, ivec2(findMSB(Size) - 1, m & (Size - 1))).xy;
    return Inverse ? conjugate(w) : w;
}

// Multiplies both halves by the direction's i: -i forward, +i inverse.
vec4 rotateQuarter(vec4 z)
{
    return Inverse ? vec4(-z.y, z.x, -z.w, z.z) : vec4(z.y, -z.x, z.w, -z.z);
}

// The small DFTs, each on both fields of a pair at once.
void dft2(inout vec4 v[2])
{
    vec4 t = v[0] - v[1];
    v[0] += v[1];
    v[1] = t;
}

void dft4(inout vec4 x0, inout vec4 x1, inout vec4 x2, inout vec4 x3)
{
    vec4 s02 = x0 + x2, d02 = x0 - x2;
    vec4 s13 = x1 + x3, d13 = rotateQuarter(x1 - x3);
    x0 = s02 + s13;
    x1 = d02 + d13;
    x2 = s02 - s13;
    x3 = d02 - d13;
}

void dft4(inout vec4 v[4])
{
    dft4(v[0], v[1], v[2], v[3]);
}

// The 8-point DFT as 2 x 4: pairs, the inner twiddles exp(sign 2 pi i n / 8), two 4-point DFTs
// and the transpose back into natural order.
void dft8(inout vec4 v[8])
{
    for (int n = 0; n < 4; ++n) {
        vec4 difference = v[n] - v[n + 4];
        v[n] += v[n + 4];
        v[n + 4] = pairTimes(difference, constantTwiddle(n, 8));
    }
    dft4(v[0], v[1], v[2], v[3]);
    dft4(v[4], v[5], v[6], v[7]);
    vec4 t[8] = v;
    for (int k1 = 0; k1 < 2; ++k1)
        for (int k2 = 0; k2 < 4; ++k2) v[k1 + 2 * k2] = t[4 * k1 + k2];
}

// The 16-point DFT as 4 x 4: columns, the inner twiddles exp(sign 2 pi i n k / 16), rows, and the
// transpose back into natural order.
void dft16(inout vec4 v[16])
{
    for (int n = 0; n < 4; ++n) dft4(v[n], v[n + 4], v[n + 8], v[n + 12]);
    for (int n = 1; n < 4; ++n)
        for (int k = 1; k < 4; ++k) v[4 * k + n] = pairTimes(v[4 * k + n], constantTwiddle(n * k, 16));
    for (int k = 0; k < 4; ++k) dft4(v[4 * k], v[4 * k + 1], v[4 * k + 2], v[4 * k + 3]);
    vec4 t[16] = v;
    for (int k1 = 0; k1 < 4; ++k1)
        for (int k2 = 0; k2 < 4; ++k2) v[k1 + 4 * k2] = t[4 * k1 + k2];
}

// The store of the last stage: on the column pass with the sign pass and normalisation folded in.
void batchStore(bool rows, int line, int pair, int e, vec4 value)
{
    ivec2 p = linePoint(rows, line, e);
    if (!rows) {
        // One factor, with no branch on the point (a branch per store costs the column pass a
        // quarter of its time on a software rasteriser).
        float factor = ScaleOutput ? 1.0 / float(Size * Size) : 1.0;
        if (PermuteOutput) factor *= float(1 - 2 * ((p.x + p.y) & 1));
        value *= factor;
    }
    storePair(pair, p, value);
}

// Element e of a stage's input: the pair's line on the first stage, else shared memory from `from`.
vec4 stageInput(bool first, int from, bool rows, int line, int pair, int e)
{
    return first ? loadPair(pair, linePoint(rows, line, e)) : batchLine[from + e];
}

void stageOutput(bool last, int to, bool rows, int line, int pair, int e, vec4 value)
{
    if (last) batchStore(rows, line, pair, e, value);
    else batchLine[to + e] = value;
}

// One Stockham stage of radix R over the line; span is the length of the sub-transforms already
// done. The radix is a constant in each copy so the values stay in registers.
#define STOCKHAM_STAGE(NAME, R)                                                                       \
    void NAME(int span, bool first, bool last, int from, int to, bool rows, int line, int pair)       \
    {                                                                                                 \
        int stride = Size / R;                                                                        \
        for (int j = int(gl_LocalInvocationID.x); j < stride; j += BATCH_THREADS) {                   \
            vec4 v[R];                                                                                \
            for (int r = 0; r < R; ++r) v[r] = stageInput(first, from, rows, line, pair, j + r * stride); \
            int k = j % span;                                                                         \
            if (span > 1) {                                                                           \
                vec2 w = twiddle(k * (Size / (span * R)));                                            \
                vec2 wr = w;                                                                          \
                for (int r = 1; r < R; ++r) {                                                         \
                    v[r] = pairTimes(v[r], wr);                                                       \
                    wr = complexMultiply(wr, w);                                                      \
                }                                                                                     \
            }                                                                                         \
            dft##R(v);                                                                                \
            int base = (j / span) * span * R + k;                                                     \
            for (int r = 0; r < R; ++r) stageOutput(last, to, rows, line, pair, base + r * span, v[r]); \
        }                                                                                             \
    }

STOCKHAM_STAGE(stage16, 16)
STOCKHAM_STAGE(stage4, 4)
STOCKHAM_STAGE(stage2, 2)

// The line's whole transform: stages of the chosen radix while they fit, then what is left.
void transformLine(bool rows)
{
    int line = int(gl_WorkGroupID.x);
    int pair = int(gl_WorkGroupID.z);
    int from = 0, to = BATCH_MAX_LINE;
    int span = 1;
    while (span < Size) {
        int left = Size / span;
        int radix = (Radix >= 16 && left >= 16) ? 16 : (left >= 4 ? 4 : 2);
        bool first = span == 1;
        bool last = span * radix == Size;
        if (radix == 16) stage16(span, first, last, from, to, rows, line, pair);
        else if (radix == 4) stage4(span, first, last, from, to, rows, line, pair);
        else stage2(span, first, last, from, to, rows, line, pair);
        if (!last) barrier();
        int swap = from;
        from = to;
        to = swap;
        span *= radix;
    }
}

// The transform of one whole line in one invocation, N = N1 x N2: N2 DFTs of N1 points over the
// elements N2 n1 + n2, the twiddles exp(sign 2 pi i n2 k1 / N), then N1 DFTs of N2 points that give
// the elements k1 + N1 k2. The inner loops unroll, so the small DFTs' twiddles are constants; the
// outer ones stay loops (unrolled, a kernel takes seconds to compile for little gain), so each
// column's twiddles are the powers of one factor, a sine and cosine per column instead of per element.
// The partial results are an array of arrays, [k1][n2]: a software rasteriser reaches them about a
// quarter faster that way than as one flat array indexed N1 n2 + k1.
#define INVOCATION_LINE_FFT(N1, N2)                                                                   \
    void invocationLineFFT##N1##x##N2(bool rows)                                                      \
    {                                                                                                 \
        int line = int(gl_GlobalInvocationID.x);                                                      \
        int pair = int(gl_WorkGroupID.z);                                                             \
        vec4 partial[N1][N2];                                                                         \
        for (int n2 = 0; n2 < N2; ++n2) {                                                             \
            vec4 v[N1];                                                                               \
            for (int n1 = 0; n1 < N1; ++n1) v[n1] = loadPair(pair, linePoint(rows, line, N2 * n1 + n2));    \
            dft##N1(v);                                                                               \
            vec2 step = constantTwiddle(n2, N1 * N2), twiddle = vec2(1.0, 0.0);                       \
            for (int k1 = 0; k1 < N1; ++k1) {                                                         \
                partial[k1][n2] = pairTimes(v[k1], twiddle);                                          \
                twiddle = complexMultiply(twiddle, step);                                             \
            }                                                                                         \
        }                                                                                             \
        for (int k1 = 0; k1 < N1; ++k1) {                                                             \
            vec4 v[N2];                                                                               \
            for (int n2 = 0; n2 < N2; ++n2) v[n2] = partial[k1][n2];                                  \
            dft##N2(v);                                                                               \
            for (int k2 = 0; k2 < N2; ++k2) batchStore(rows, line, pair, k1 + N1 * k2, v[k2]);        \
        }                                                                                             \
    }

INVOCATION_LINE_FFT(4, 4)
INVOCATION_LINE_FFT(8, 4)
INVOCATION_LINE_FFT(8, 8)
INVOCATION_LINE_FFT(16, 8)
INVOCATION_LINE_FFT(16, 16)
