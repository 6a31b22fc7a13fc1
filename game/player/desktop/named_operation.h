// Calls on behaviours that the desktop interaction knows only by their registered names (the
// control-panel button, the lab restart), so that it needs nothing from the tasks that add them.
#pragma once

#include <string_view>

#include "engine/core/game_object.h"

namespace game {

// Calls the operation (without argument) of the first component on the object registered under
// typeName. False when the object carries no such component or it has no such operation.
bool callNamedOperation(pel::GameObject& object, std::string_view typeName, std::string_view operation);

}
