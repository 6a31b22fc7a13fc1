// A public operation of a reflected type, and the argument a binding or a script passes to it.
#pragma once

#include <functional>
#include <string>
#include <variant>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace pel {

using Arg = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>>;
enum class ArgKind { None, Int, Float, Bool, Text, Object };
const char* argKindName(ArgKind kind);

struct OperationInfo {
    std::string name;
    ArgKind kind;
    std::function<void(void* self, const Arg& arg)> invoke;
};

}
