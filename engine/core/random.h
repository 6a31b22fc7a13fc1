// The one seedable uniform random source of the game, in the forms the game uses.
#pragma once

#include <cstdint>

namespace pel {

class Random {
public:
    static void seed(std::uint32_t seed);
    // Uniform in [min, max], both ends included.
    static float range(float min, float max);
    // Uniform in [min, max), the top excluded; min when max <= min.
    static int range(int min, int max);
    // Uniform in [0, 1], both ends included.
    static float value();
};

}
