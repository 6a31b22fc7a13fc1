// DyeController: colours a full bottle on contact.
#include "game/biopump/dye_controller.h"

#include "engine/core/log.h"
#include "game/biopump/bottle_controller.h"

namespace game {

// Dyes a bottle at the moment of contact through ChangeColor, which also sets hasDye for a
// matIndex of 1 or more.
void DyeController::onTriggerEnter(pel::GameObject& other)
{
    auto* bottle = other.getComponent<BottleController>();
    // A bottle that becomes full while already touching is dyed at its next entry.
    if (!bottle || !bottle->isFull) return;
    pel::logDiagnostic("Dye and small bottle collision");
    bottle->ChangeColor(matIndex);
}

void DyeController::reflect(pel::Reflector<DyeController>& r) { r.field("matIndex", &DyeController::matIndex); }

PELAGORA_COMPONENT(DyeController);

}
