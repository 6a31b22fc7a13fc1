// Named calls through the type registry.
#include "game/player/desktop/named_operation.h"

#include "engine/scene/reflection.h"

namespace game {

bool callNamedOperation(pel::GameObject& object, std::string_view typeName, std::string_view operation)
{
    for (const auto& component : object.components()) {
        const pel::TypeInfo* info = pel::TypeRegistry::of(*component);
        // The first component with a matching registered name settles the result: if it lacks the
        // operation the answer is false, and later components of that type are not tried.
        if (!info || info->name != typeName) continue;
        const pel::OperationInfo* op = info->operation(operation);
        return op && pel::invokeOperation(*component, *op, {});
    }
    return false;
}

}
