// OAMachine: the lab's pH meter. A dyed sample bottle put into it shows its pH on the display, to
// two decimals, and counts as processed; the reading stays until the next sample.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "engine/ui/text.h"

namespace game {

class OAMachine : public pel::Behaviour {
public:
    // The meter's display.
    pel::Ref<pel::ui::TextLabel> acidText;

    void onTriggerEnter(pel::GameObject& other) override;

    static void reflect(pel::Reflector<OAMachine>& r);
};

}
