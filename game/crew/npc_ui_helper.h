// NPC_UI_Helper: a minimal speech bubble: sets the bubble's rich text and shows or hides its canvas.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class NPC_UI_Helper : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> UI_canvas;
    pel::Ref<pel::GameObject> UI_text;
    pel::Ref<pel::GameObject> UI_button;

    // The rich text label on UI_text.
    void updateDialogue(const std::string& newText);
    void setVisible(bool visible);

    static void reflect(pel::Reflector<NPC_UI_Helper>& r);
};

}
