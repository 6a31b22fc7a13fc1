// Contact tracking: which pairs of Bullet objects touch after a step, compared with the step
// before, turned into trigger enter / stay / exit and collision begin / end for the behaviours of
// both objects. Everything is kept in reused arrays so a steady step allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

namespace pel::detail {

class WorldState;

class ContactTracker {
public:
    ContactTracker();
    // Reads the touching pairs from the world's contact manifolds.
    void collect(WorldState& state);
    // Sends this step's events; hooks may add, remove or destroy anything meanwhile.
    void dispatch(WorldState& state);

private:
    struct Pair {
        std::uint32_t a, generationA, b, generationB;
        bool trigger;
        auto operator<=>(const Pair&) const = default;
        bool samePair(const Pair& o) const
        {
            return a == o.a && generationA == o.generationA && b == o.b && generationB == o.generationB;
        }
    };
    enum class Kind : std::uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };
    struct Event {
        Pair pair;
        Kind kind;
    };

    void merge(WorldState& state);
    void deliverSide(WorldState& state, const Event& event, bool firstSide);

    std::vector<Pair> previous_;
    std::vector<Pair> current_;
    std::vector<Event> exits_;
    std::vector<Event> enters_;
    std::vector<Event> stays_;
};

}
