// A cascade's complex fields, two to a texel of one RGBA32F image (xy the even field, zw the odd
// one): pair p covers rows p N to p N + N - 1, N = Size, each row after row. The amplitudes kernel
// writes them, the batched FFT transforms them in place and the merge reads them. Needs `Size`.
layout(rgba32f) uniform image2D Fields;

// The texel of point p of pair `pair`.
ivec2 pairTexel(int pair, ivec2 p)
{
    return ivec2(p.x, p.y + pair * Size);
}
