// Random source: one Mersenne Twister, seeded by --seed (or 0 by default).
#include "engine/core/random.h"

#include <random>

namespace pel {
namespace {

std::mt19937& engine()
{
    static std::mt19937 e(0);
    return e;
}

}

void Random::seed(std::uint32_t s) { engine().seed(s); }

float Random::value()
{
    // Dividing by the largest draw keeps both 0 and 1 reachable.
    return static_cast<float>(static_cast<double>(engine()()) / static_cast<double>(std::mt19937::max()));
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

int Random::range(int min, int max)
{
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(engine());
}

}
