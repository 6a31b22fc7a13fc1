// The education-panel switch.
#include "game/flow/education_panels.h"

namespace game {

void toggleEducationPanel(const pel::List<pel::Ref<pel::GameObject>>& educationPanels, int index)
{
    // A negative index would wrap to a huge one, which the list refuses like any other past its end.
    bool wasShown = educationPanels[static_cast<std::size_t>(index)]->activeSelf();
    for (const auto& panel : educationPanels) panel->setActive(false);
    educationPanels[1]->setActive(true);
    educationPanels[static_cast<std::size_t>(index)]->setActive(index == 1 || !wasShown);
}

void toggleObject(const pel::Ref<pel::GameObject>& object) { object->setActive(!object->activeSelf()); }

}
