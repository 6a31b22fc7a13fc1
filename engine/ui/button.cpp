// Button: clicks reach the bound operations only while it is interactable.
#include "engine/ui/button.h"

namespace pel::ui {

PELAGORA_COMPONENT(Button);

void Button::click()
{
    if (!isInteractable()) return;
    guardHook(*this, "onClick", [this] { onClick.invoke(); });
}

}
