// Unpacks the transformed fields into the cascade's results: displacement, the derivatives the
// material builds normals from, and a turbulence map: the compression 1 - J of the surface, J the
// Jacobian of the horizontal displacement, held where it peaked and fading over time, so that the
// material's foam (from all cascades' compressions) lingers behind the crests.
uniform float Lambda;
uniform float DeltaTime;

layout(rg32f) uniform image2D Dx_Dz;
layout(rg32f) uniform image2D Dy_Dxz;
layout(rg32f) uniform image2D Dyx_Dyz;
layout(rg32f) uniform image2D Dxx_Dzz;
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
    vec2 dxDz = imageLoad(Dx_Dz, id).xy;
    vec2 dyDxz = imageLoad(Dy_Dxz, id).xy;
    vec2 dyxDyz = imageLoad(Dyx_Dyz, id).xy;
    vec2 dxxDzz = imageLoad(Dxx_Dzz, id).xy;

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
