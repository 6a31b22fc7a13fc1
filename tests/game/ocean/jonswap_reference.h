// Test support: the one-dimensional JONSWAP spectrum with the TMA depth factor, the wind sea's
// equilibrium range and the dispersion relation, in double precision, for checking the GPU's two-dimensional spectrum by its energy.
#pragma once

#include <algorithm>
#include <cmath>

namespace game::test {

inline double dispersion(double k, double depth, double g) { return std::sqrt(g * k * std::tanh(std::min(k * depth, 20.0))); }

inline double tma(double omega, double depth, double g)
{
    double wh = omega * std::sqrt(depth / g);
    if (wh <= 1) return 0.5 * wh * wh;
    if (wh < 2) return 1 - 0.5 * (2 - wh) * (2 - wh);
    return 1;
}

inline double jonswap(double omega, double alpha, double peakOmega, double gamma, double g)
{
    double sigma = omega <= peakOmega ? 0.07 : 0.09;
    double r = std::exp(-(omega - peakOmega) * (omega - peakOmega) / (2 * sigma * sigma * peakOmega * peakOmega));
    return alpha * g * g / std::pow(omega, 5) * std::exp(-1.25 * std::pow(peakOmega / omega, 4)) * std::pow(gamma, r);
}

// The wind sea's short-wave equilibrium range, beta g u* / omega^4 with u* = 0.035 U, taken where it
// exceeds JONSWAP above the peak.
inline double windSea(double omega, double alpha, double peakOmega, double gamma, double g, double windSpeed)
{
    double s = jonswap(omega, alpha, peakOmega, gamma, g);
    if (windSpeed > 0 && omega > peakOmega) s = std::max(s, 0.06 * g * 0.035 * windSpeed / std::pow(omega, 4));
    return s;
}

// Variance of the surface height from the waves with wave numbers in [kLow, kHigh]; a wind speed
// adds the equilibrium range.
inline double heightVariance(double kLow, double kHigh, double alpha, double peakOmega, double gamma, double depth, double g,
                             double windSpeed = 0)
{
    double w0 = dispersion(kLow, depth, g), w1 = dispersion(kHigh, depth, g);
    const int steps = 200000;
    double dw = (w1 - w0) / steps, sum = 0;
    for (int i = 0; i < steps; ++i) {
        double w = w0 + (i + 0.5) * dw;
        sum += windSea(w, alpha, peakOmega, gamma, g, windSpeed) * tma(w, depth, g) * dw;
    }
    return sum;
}

}
