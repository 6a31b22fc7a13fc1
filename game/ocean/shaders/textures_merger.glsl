// Unpacks the transformed fields (the Fields buffer: Dx_Dz, Dy_Dxz, Dyx_Dyz, Dxx_Dzz one after
// another) into the cascade's result textures: displacement, the derivatives the
// material builds normals from, and a turbulence map: the compression 1 - J of the surface, J the
// Jacobian of the horizontal displacement, held where it peaked and fading over time, so that the
// material's foam (from all cascades' compressions) lingers behind the crests.
uniform float Lambda;
uniform float DeltaTime;
uniform int Size;

layout(std430) buffer Fields
{
    vec2 fields[];
};
layout(rgba32f) uniform image2D Displacement;
layout(rgba32f) uniform image2D Derivatives;
layout(rgba32f) uniform image2D Turbulence;

// Seconds for the held compression to fade to 1/e once the surface stops folding.
const float FoamFadeTime = 2.5;

#pragma kernel FillResultTextures
layout(local_size_x = 8, local_size_y = 8) in;
void main()
{
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    int texel = id.y * Size + id.x;
    int field = Size * Size;
    vec2 dxDz = fields[texel];
    vec2 dyDxz = fields[texel + field];
    vec2 dyxDyz = fields[texel + 2 * field];
    vec2 dxxDzz = fields[texel + 3 * field];

    imageStore(Displacement, id, vec4(Lambda * dxDz.x, dyDxz.x, Lambda * dxDz.y, 0.0));
    // Height slopes, then the diagonal of the displacement's Jacobian minus the identity.
    imageStore(Derivatives, id, vec4(dyxDyz, Lambda * dxxDzz));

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
    imageStore(Turbulence, id, vec4(max(compression, 0.0), jacobian, jxz, dot(dyxDyz, dyxDyz)));
}
