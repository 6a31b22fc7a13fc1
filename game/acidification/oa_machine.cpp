// OAMachine: a dyed small bottle in, its pH on the display ("0.00"), the bottle marked processed.
#include "game/acidification/oa_machine.h"

#include <cstdio>

#include "game/biopump/bottle_controller.h"

namespace game {

void OAMachine::onTriggerEnter(pel::GameObject& other)
{
    if (!other.compareTag("Small Bottle")) return;
    auto* bottle = other.getComponent<BottleController>();
    if (!bottle || !bottle->hasDye) return;
    char reading[32];
    std::snprintf(reading, sizeof reading, "%.2f", bottle->acidLevel);
    acidText->text.assign(reading);
    bottle->beenProcessed = true;
}

void OAMachine::reflect(pel::Reflector<OAMachine>& r) { r.field("acidText", &OAMachine::acidText); }

PELAGORA_COMPONENT(OAMachine);

}
