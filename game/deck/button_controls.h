// buttonControls: one button of the scorpion crane's control panel. A press toggles the crane's
// request that its `type` names and switches the opposite request off; presses closer together
// than the cooldown are ignored.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "engine/ui/text.h"

namespace game {

class buttonControls : public pel::Behaviour {
public:
    // "raise", "lower", "lowerDown", "lowerUp", "upperDown", "upperUp", "rotateRight", "rotateLeft",
    // "rotateUpperUp", "rotateUpperDown", "rotateLowerUp", "rotateLowerDown".
    std::string type;
    // The crane object carrying old_working_scorpmov.
    pel::Ref<pel::GameObject> scorpion;
    // Seconds; 0.2 from scene start, whatever the scene held.
    float cooldown = 0.2f;
    float timeSincePress = 0;
    pel::Ref<pel::ui::TextLabel> instructions;

    void start() override;
    void update() override;

    // The press: a desktop click on the button (tag "Button") or its VR press event.
    void isPressed();

    static void reflect(pel::Reflector<buttonControls>& r);
};

}
