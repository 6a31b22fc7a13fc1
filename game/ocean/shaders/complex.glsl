// Complex numbers as vec2 (real, imaginary), shared by the ocean's kernels.

const float PI = 3.1415926535;

vec2 complexMultiply(vec2 a, vec2 b)
{
    return vec2(a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x);
}

// i times z.
vec2 timesI(vec2 z)
{
    return vec2(-z.y, z.x);
}

vec2 conjugate(vec2 z)
{
    return vec2(z.x, -z.y);
}
