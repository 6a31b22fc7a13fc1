// SettingsUIController: flips the VR settings panel on a controller button or the R key, once per
// press however long it is held.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/input/action_reference.h"
#include "engine/scene/reflection.h"

namespace game {

class SettingsUIController : public pel::Behaviour {
public:
    pel::InputActionReference secondaryInputAction;
    pel::InputActionReference kb_R_IA;
    pel::Ref<pel::GameObject> settingsUI;
    bool toggleSettingsUIInput = false;
    bool prev_toggleSettingsUIInput = false;

    void start() override;
    void update() override;

    void turnOffSettingsUI();

    static void reflect(pel::Reflector<SettingsUIController>& r);
};

}
