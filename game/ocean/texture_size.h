// TextureSize: an int field that only takes a power of two from 16 to 4096, so a scene that gives
// the FFT any other size fails to load with one line naming the file, the object and the field.
#pragma once

#include <string>

#include "engine/scene/reflection.h"

namespace game {

struct TextureSize {
    int value = 256;

    TextureSize() = default;
    TextureSize(int v) : value(v) {}
    operator int() const { return value; }

    static bool valid(int v) { return v >= 16 && v <= 4096 && (v & (v - 1)) == 0; }
};

}

template <>
struct pel::FieldTraits<game::TextureSize> : pel::detail::PlainCopy<game::TextureSize> {
    static std::string kind() { return "power of two"; }
    static void read(const nlohmann::json& v, game::TextureSize& f, LoadContext&)
    {
        if (!v.is_number_integer() || !game::TextureSize::valid(v.get<int>()))
            detail::throwExpected("a power of two from 16 to 4096", v);
        f = v.get<int>();
    }
    static nlohmann::json write(const game::TextureSize& f) { return f.value; }
};
