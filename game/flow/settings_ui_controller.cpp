// SettingsUIController: edge detection on the two inputs.
#include "game/flow/settings_ui_controller.h"

namespace game {

namespace {

// Only a full press counts: a half-pressed analogue control reads below 1.
bool fullyPressed(const pel::InputActionReference& action) { return action && action->readValue<float>() == 1.0f; }

}

// Hides the panel whatever state the scene gave it, so the first press opens it.
void SettingsUIController::start() { settingsUI->setActive(false); }

void SettingsUIController::update()
{
    // The last frame's state has to be saved before the new reading replaces it; in the other
    // order both flags would be equal and no press would be noticed.
    prev_toggleSettingsUIInput = toggleSettingsUIInput;
    toggleSettingsUIInput = fullyPressed(kb_R_IA) || fullyPressed(secondaryInputAction);
    // Readings of up, down, down, up flip the panel once, on the second frame. Pressing one
    // control while the other is held is no new press.
    if (toggleSettingsUIInput && !prev_toggleSettingsUIInput) settingsUI->setActive(!settingsUI->activeSelf());
}

void SettingsUIController::turnOffSettingsUI() { settingsUI->setActive(false); }

void SettingsUIController::reflect(pel::Reflector<SettingsUIController>& r)
{
    r.field("secondaryInputAction", &SettingsUIController::secondaryInputAction)
        .field("kb_R_IA", &SettingsUIController::kb_R_IA)
        .field("settingsUI", &SettingsUIController::settingsUI)
        .field("toggleSettingsUIInput", &SettingsUIController::toggleSettingsUIInput)
        .field("prev_toggleSettingsUIInput", &SettingsUIController::prev_toggleSettingsUIInput)
        .operation("turnOffSettingsUI", &SettingsUIController::turnOffSettingsUI);
}

PELAGORA_COMPONENT(SettingsUIController);

}
