// Every live input action, so that a device change reaches the actions bound to it.
#pragma once

#include "engine/input/detail/devices.h"

namespace pel {
class InputAction;
}

namespace pel::input::detail {

void registerAction(InputAction& action);
void unregisterAction(InputAction& action);
void controlChanged(const Control& control);

}
