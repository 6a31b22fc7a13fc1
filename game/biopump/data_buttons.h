// The data buttons that the task managers share: each press moves a button's value on by one,
// back to 0 after the last, and shows the value's colour and label; presses closer than 0.2 s to
// the last accepted one (on any button of the scene's rows) are ignored.
#pragma once

#include <string>

#include "engine/core/list.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

using LabelList = pel::List<pel::Ref<pel::ui::TextLabel>>;
using TextList = pel::List<std::string>;
using ButtonList = pel::List<pel::Ref<pel::ui::Button>>;

namespace data_buttons {

// The single-precision 0.2 widened, as the press guard compares it.
inline const double PressGuard = static_cast<double>(0.2f);

// Shows value index `value` on the button: its image takes the colour, its child label the text.
void show(pel::ui::Button& button, const pel::Color& color, const std::string& text);

// One accepted press: values[index] moves on (wrapping at colors' length) and is shown; the guard
// clock goes back to 0. A press within the guard is ignored. Returns whether it was accepted.
bool press(double& guardClock, pel::List<int>& values, const ButtonList& buttons, const pel::List<pel::Color>& colors,
           const TextList& texts, int index);

}

}
