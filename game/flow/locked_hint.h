// LockedHint: a note shown for as long as its button is locked (not interactable), so a player sees
// which task buttons are closed and reads why.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "engine/ui/button.h"

namespace game {

class LockedHint : public pel::Behaviour {
public:
    pel::Ref<pel::ui::Button> button;
    pel::Ref<pel::GameObject> note;

    // After the frame's changes (a lobby start gates the buttons, the tour's end opens one).
    void lateUpdate() override;

    static void reflect(pel::Reflector<LockedHint>& r);
};

}
