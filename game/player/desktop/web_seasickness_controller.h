// Web_SeasicknessController: the desktop seasickness setting. It switches the drift of the
// Web_LookScript on the same object and keeps the choice under "Sea Sick" (never "SeaSick"); the
// settings panel's toggles show the stored choice from scene start on, whoever changes it.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "game/flow/environment.h"

namespace game {

class Web_SeasicknessController : public pel::Behaviour {
public:
    // The settings panel's toggles in index order: 0 the strongest sway, 2 the mildest, 3 off.
    ToggleList seaSicknessToggles;

    // The toggles show the stored choice (without their change events, which would store it again).
    void start() override;
    // After a change, once the frame's events are over: a toggle's change event reaches setState in
    // the middle of its group switching over, where moving the toggles would undo the player's click.
    void lateUpdate() override;

    // 0 to 2; other states are ignored.
    void setState(int state);
    void turnOffSeaSickness();

    static void reflect(pel::Reflector<Web_SeasicknessController>& r);

private:
    void showStored();

    bool showPending_ = false;
};

}
