// The education-panel switch shared by the lobby controller and edupanels: panel 1 stays open, any
// other panel opens alone beside it, and its button pressed again closes it.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/list.h"

namespace game {

void toggleEducationPanel(const pel::List<pel::Ref<pel::GameObject>>& educationPanels, int index);

// Flips the object between shown and hidden.
void toggleObject(const pel::Ref<pel::GameObject>& object);

}
