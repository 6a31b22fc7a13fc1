// Data buttons: the press guard, the cycling value and what the button shows.
#include "game/biopump/data_buttons.h"

#include "engine/ui/image.h"

namespace game::data_buttons {

// Turns a press into the next value of one slot and draws it through show(), which skips an image
// or label the button lacks. The guard clock belongs to the caller, and press() only reads and
// resets it.
void show(pel::ui::Button& button, const pel::Color& color, const std::string& text)
{
    if (auto* image = button.gameObject().getComponent<pel::ui::Image>()) image->color = color;
    if (auto* label = button.gameObject().getComponentInChildren<pel::ui::TextLabel>()) label->text = text;
}

bool press(double& guardClock, pel::List<int>& values, const ButtonList& buttons, const pel::List<pel::Color>& colors,
           const TextList& texts, int index)
{
    if (!(guardClock > PressGuard)) return false;
    auto slot = static_cast<std::size_t>(index);
    int value = values[slot] + 1;
    // The colours set the range, so texts needs at least as many entries: with 7 colours, value 6
    // wraps to 0.
    if (value >= colors.count()) value = 0;
    values[slot] = value;
    auto at = static_cast<std::size_t>(value);
    show(*buttons[slot], colors[at], texts[at]);
    guardClock = 0;
    return true;
}

}
