// The live actions, told about every control change that one of their bindings reads.
#include "engine/input/detail/action_registry.h"

#include <algorithm>
#include <vector>

#include "engine/input/input_action.h"

namespace pel::input::detail {
namespace {

std::vector<InputAction*>& actions()
{
    // Never destroyed: actions held by statics (the asset cache's bindings) unregister during static
    // destruction, which may come after this list's own.
    static auto* list = new std::vector<InputAction*>;
    return *list;
}

}

void registerAction(InputAction& action) { actions().push_back(&action); }

void unregisterAction(InputAction& action) { std::erase(actions(), &action); }

void controlChanged(const Control& control)
{
    auto& list = actions();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->enabled() && list[i]->uses(control)) list[i]->update();
}

}
