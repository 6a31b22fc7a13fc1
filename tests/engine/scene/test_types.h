// Component and record types that the scene tests load from files.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/scene/reflection.h"

namespace pel::test {

// Probe puts fields of many kinds, from plain numbers to references, an asset and an event,
// through one chained reflect call, together with three operations that can be called by name.
// Gauge does the same for a single required asset. Swatch is the record that both refer to, and
// Mood gets its text names from the EnumNames specialisation at the end.
enum class Mood { Calm, Rough };

struct Swatch {
    std::string label;
    float weight = 0;
    static void reflect(Reflector<Swatch>& r) { r.field("label", &Swatch::label).field("weight", &Swatch::weight); }
};

class Probe : public Behaviour {
public:
    int count = 0;
    float depth = 0;
    std::string title;
    bool flag = false;
    Vec3 offset{0, 0, 0};
    Color tint;
    Mood mood = Mood::Calm;
    List<int> levels;
    Ref<GameObject> partner;
    Ref<Probe> peer;
    Asset<Swatch> swatch;
    Event onChange;
    // Not registered in reflect, unlike the fields above. It starts at -1, so one poke gives 0 and
    // a second gives 1.
    int received = -1;

    void setCount(int value) { count = value; }
    void rename(std::string text) { title = std::move(text); }
    void poke() { ++received; }

    static void reflect(Reflector<Probe>& r)
    {
        r.field("count", &Probe::count)
            .field("depth", &Probe::depth)
            .field("title", &Probe::title)
            .field("flag", &Probe::flag)
            .field("offset", &Probe::offset)
            .field("tint", &Probe::tint)
            .field("mood", &Probe::mood)
            .field("levels", &Probe::levels)
            .field("partner", &Probe::partner)
            .field("peer", &Probe::peer)
            .field("swatch", &Probe::swatch)
            .field("onChange", &Probe::onChange)
            .operation("setCount", &Probe::setCount)
            .operation("rename", &Probe::rename)
            .operation("poke", &Probe::poke);
    }
};

// A type that cannot run without its asset.
class Gauge : public Behaviour {
public:
    Asset<Swatch> swatch;
    static void reflect(Reflector<Gauge>& r) { r.required("swatch", &Gauge::swatch); }
};

}

template <>
struct pel::EnumNames<pel::test::Mood> {
    // Kept in the order of the enumerators: Calm is 0 and Rough is 1.
    static constexpr std::array names{"Calm", "Rough"};
};
