// The list of system factories and the building of the systems.
#include "engine/core/system.h"

#include <algorithm>

namespace pel {
namespace {

// The list is a function-local static, built on the first call, so factories registered from
// static initialisers in other source files find it constructed whatever order those run in.
std::vector<Systems::Factory>& factories()
{
    static std::vector<Systems::Factory> list;
    return list;
}

}

void Systems::registerFactory(Factory factory) { factories().push_back(factory); }

std::vector<std::unique_ptr<System>> Systems::createAll()
{
    std::vector<std::unique_ptr<System>> systems;
    for (Factory f : factories()) systems.push_back(f());
    // Stable, so systems with equal order() keep their registration order.
    std::stable_sort(systems.begin(), systems.end(), [](const auto& a, const auto& b) { return a->order() < b->order(); });
    return systems;
}

std::vector<std::unique_ptr<System>> Systems::startAll(const EngineConfig& config)
{
    auto systems = createAll();
    // Startup follows the sorted order, and the first false ends the loop before later systems are
    // started.
    for (auto& s : systems)
        if (!s->startup(config)) return {};
    return systems;
}

}
