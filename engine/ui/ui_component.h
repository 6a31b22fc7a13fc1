// UiComponent: the base of every UI component. Its enabled flag (Behaviour's) hides a graphic or
// silences a control without touching its object's activation; a settings panel switches whole
// panels that way.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace pel::ui {

class UiComponent : public Behaviour {};

// Enables or disables every UI component on root and below it, inactive objects included (so a
// sub-panel shown later follows the panel).
void setUiEnabled(GameObject& root, bool enabled);

}
