// The initial spectrum h0(k) of one cascade: JONSWAP spectra with the TMA depth correction, the wind
// sea's equilibrium range, finite-depth dispersion, directional spreading and short-wave fade, restricted to a band of wave numbers; and
// the pairing with conj(h0(-k)) that keeps the height field real.
#include "complex.glsl"

uniform int Size;
uniform float LengthScale;
uniform float CutoffHigh;
uniform float CutoffLow;
uniform float GravityAcceleration;
uniform float Depth;

struct SpectrumParameters {
    float scale;
    float angle;
    float spreadBlend;
    float swell;
    float alpha;
    float peakOmega;
    float gamma;
    float shortWavesFade;
};

uniform sampler2D Noise;
layout(rg32f) uniform image2D H0K;
layout(rgba32f) uniform image2D WavesData;
layout(rgba32f) uniform image2D H0;

// tanh and cosh overflow for large arguments on some drivers; past 20 tanh is 1 to single precision.
float depthRatio(float kLength)
{
    return min(kLength * Depth, 20.0);
}

// Dispersion in water of finite depth: omega = sqrt(g k tanh(k d)).
float Frequency(float kLength)
{
    return sqrt(GravityAcceleration * kLength * tanh(depthRatio(kLength)));
}

float FrequencyDerivative(float kLength, float omega)
{
    float kd = depthRatio(kLength);
    float sech = 1.0 / cosh(kd);
    return GravityAcceleration * (tanh(kd) + kd * sech * sech) / (2.0 * omega);
}

// Kitaigorodskii depth attenuation of the TMA spectrum.
float TMACorrection(float omega)
{
    float omegaH = omega * sqrt(Depth / GravityAcceleration);
    if (omegaH <= 1.0) return 0.5 * omegaH * omegaH;
    if (omegaH < 2.0) return 1.0 - 0.5 * (2.0 - omegaH) * (2.0 - omegaH);
    return 1.0;
}

float JONSWAP(float omega, SpectrumParameters p)
{
    float sigma = omega <= p.peakOmega ? 0.07 : 0.09;
    float offset = omega - p.peakOmega;
    float r = exp(-offset * offset / (2.0 * sigma * sigma * p.peakOmega * p.peakOmega));
    float ratio = p.peakOmega / omega;
    // alpha g^2 / omega^5 exp(-5/4 (omega_p / omega)^4), in one exponent so that very low frequencies
    // give 0 rather than infinity times 0.
    float logShape = log(p.alpha * GravityAcceleration * GravityAcceleration) - 5.0 * log(omega) -
                     1.25 * ratio * ratio * ratio * ratio;
    return p.scale * exp(logShape) * pow(p.gamma, r) * TMACorrection(omega);
}

// log Gamma(x) for x >= 1: shifted up by six, then Stirling's series.
float LogGamma(float x)
{
    float z = x + 6.0;
    float shift = log(x * (x + 1.0) * (x + 2.0) * (x + 3.0) * (x + 4.0) * (x + 5.0));
    float zi = 1.0 / z;
    return (z - 0.5) * log(z) - z + 0.91893853 + zi / 12.0 - zi * zi * zi / 360.0 - shift;
}

// Q(s) of the cos-2s spread: 2^(2s-1) Gamma(s+1)^2 / (pi Gamma(2s+1)), through logarithms since the
// Gamma function overflows single precision from s of about 17.
float Cosine2sNormalisation(float s)
{
    return exp((2.0 * s - 1.0) * 0.69314718 + 2.0 * LogGamma(s + 1.0) - LogGamma(2.0 * s + 1.0)) / PI;
}

// Hasselmann et al. (1980) spread exponent. The inverse wave age U omega_p / g comes from alpha, by
// inverting the fetch relation alpha = 0.076 (U^2 / (F g))^0.22.
float SpreadPower(float omega, SpectrumParameters p)
{
    float ratio = omega / p.peakOmega;
    if (ratio <= 1.0) return 6.97 * pow(ratio, 4.06);
    float inverseWaveAge = 22.0 * pow(p.alpha / 0.076, 1.0 / (3.0 * 0.22));
    return 9.77 * pow(ratio, -2.33 - 1.45 * (inverseWaveAge - 1.17));
}

// Directional spreading around the mean direction: cos^2 blended with cos-2s, whose exponent swell
// raises for waves longer than the peak so that they run in long parallel crests. Integrates to 1.
float DirectionSpectrum(float theta, float omega, SpectrumParameters p)
{
    float c = cos(theta);
    float cosine2 = c > 0.0 ? 2.0 / PI * c * c : 0.0;
    float s = SpreadPower(omega, p) + 16.0 * tanh(p.peakOmega / omega) * p.swell * p.swell;
    float cosine2s = Cosine2sNormalisation(s) * pow(abs(cos(0.5 * theta)), 2.0 * s);
    return mix(cosine2, cosine2s, p.spreadBlend);
}

// The wind speed U the record was made from: alpha = 0.076 (U^2 / (F g))^0.22 and
// omega_p = 22 (F U / g^2)^-0.33 multiply to U^3 / g^3.
float WindSpeed(SpectrumParameters p)
{
    float a = pow(p.alpha / 0.076, 1.0 / 0.22);
    float b = pow(p.peakOmega / 22.0, -1.0 / 0.33);
    return GravityAcceleration * pow(a * b, 1.0 / 3.0);
}

// The equilibrium range of the wind sea's short waves, S = beta g u* / omega^4 (Toba 1973), with the
// friction velocity u* = 0.035 U (drag coefficient 1.2e-3). The fetch-limited alpha barely changes
// with the wind, so the JONSWAP tail alone gives calm and rough seas the same ripples; where this
// range lies above it, the short waves grow with the wind.
const float EquilibriumRangeBeta = 0.06;

float EquilibriumRange(float omega, SpectrumParameters p)
{
    float frictionVelocity = 0.035 * WindSpeed(p);
    float omega2 = omega * omega;
    return p.scale * EquilibriumRangeBeta * GravityAcceleration * frictionVelocity / (omega2 * omega2) * TMACorrection(omega);
}

float ShortWavesFade(float kLength, SpectrumParameters p)
{
    return exp(-kLength * kLength * p.shortWavesFade * p.shortWavesFade);
}

#pragma kernel CalculateInitialSpectrum
// Declared here only: a storage block is active in every kernel that declares it.
// Element 0: the wind sea; element 1: the swell.
layout(std430) buffer Spectrums {
    SpectrumParameters spectrums[];
};

layout(local_size_x = 8, local_size_y = 8) in;
void main()
{
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    float deltaK = 2.0 * PI / LengthScale;
    vec2 k = vec2(id - ivec2(Size / 2)) * deltaK;
    float kLength = length(k);
    float omega = Frequency(kLength);
    imageStore(WavesData, id, vec4(k.x, kLength > 0.0 ? 1.0 / kLength : 0.0, k.y, omega));

    vec2 h0 = vec2(0.0);
    if (kLength > 0.0 && kLength >= CutoffLow && kLength <= CutoffHigh) {
        float kAngle = atan(k.y, k.x);
        float dOmegadk = FrequencyDerivative(kLength, omega);
        float spectrum = 0.0;
        for (int i = 0; i < 2; ++i) {
            SpectrumParameters p = spectrums[i];
            float frequencySpectrum = JONSWAP(omega, p);
            // The local wind acts on the wind sea's short waves only, not on the swell from afar.
            if (i == 0 && omega > p.peakOmega) frequencySpectrum = max(frequencySpectrum, EquilibriumRange(omega, p));
            spectrum += frequencySpectrum * DirectionSpectrum(kAngle - p.angle, omega, p) * ShortWavesFade(kLength, p);
        }
        // S(kx, kz) = S(omega) D (d omega / dk) / k; a cell of area dk^2 holds the variance S dk^2,
        // half of it in h0(k) and half in its partner conj(h0(-k)).
        float cellVariance = spectrum * dOmegadk / kLength * deltaK * deltaK;
        h0 = texelFetch(Noise, id, 0).xy * 0.5 * sqrt(cellVariance);
    }
    imageStore(H0K, id, vec4(h0, 0.0, 0.0));
}

#pragma kernel CalculateConjugatedSpectrum
layout(local_size_x = 8, local_size_y = 8) in;
void main()
{
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    vec2 h0K = imageLoad(H0K, id).xy;
    // The texel of -k; index 0 (the Nyquist row or column) is its own partner.
    vec2 h0MinusK = imageLoad(H0K, ivec2((Size - id.x) % Size, (Size - id.y) % Size)).xy;
    imageStore(H0, id, vec4(h0K, conjugate(h0MinusK)));
}
