// Unpacks the transformed fields into the cascade's results: displacement, the derivatives the
// material builds normals from, and a turbulence (foam) map fed by the Jacobian of the horizontal
// displacement and fading over time.
uniform float Lambda;
uniform float DeltaTime;

layout(rg32f) uniform image2D Dx_Dz;
layout(rg32f) uniform image2D Dy_Dxz;
layout(rg32f) uniform image2D Dyx_Dyz;
layout(rg32f) uniform image2D Dxx_Dzz;
layout(rgba32f) uniform image2D Displacement;
layout(rgba32f) uniform image2D Derivatives;
layout(rgba32f) uniform image2D Turbulence;

// Seconds for foam to fade to 1/e once the surface stops folding.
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

    // The map starts with undefined contents; anything outside [0, 1] (or NaN) counts as no foam.
    float previous = imageLoad(Turbulence, id).x;
    if (!(previous >= 0.0 && previous <= 1.0)) previous = 0.0;
    // Compressed surface (J < 1) makes foam, fully where it folds over (J <= 0).
    float injected = clamp(1.0 - jacobian, 0.0, 1.0);
    float foam = max(previous * exp(-DeltaTime / FoamFadeTime), injected);
    imageStore(Turbulence, id, vec4(foam, jacobian, jxz, 1.0));
}
