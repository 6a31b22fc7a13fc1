// Switching the UI components of a whole panel.
#include "engine/ui/ui_component.h"

namespace pel::ui {

void setUiEnabled(GameObject& root, bool enabled)
{
    for (const auto& c : root.components())
        if (auto* ui = dynamic_cast<UiComponent*>(c.get())) ui->setEnabled(enabled);
    for (Transform* child : root.transform().children()) setUiEnabled(child->gameObject(), enabled);
}

}
