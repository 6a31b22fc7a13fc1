// SeaStateToggleUpdate: the stored sea state onto the toggles.
#include "game/flow/sea_state_toggle_update.h"

#include "engine/core/log.h"
#include "game/flow/progress_keys.h"

namespace game {

// Carries the stored sea state through readIndex to the toggle list, at scene start and whenever
// the registered operation is invoked. The index arrives within 0 to 3, so a stored 7 selects
// toggle 0.
void SeaStateToggleUpdate::start() { setSeastateToggles(); }

void SeaStateToggleUpdate::setSeastateToggles()
{
    int index = keys::readIndex(keys::SeaSick);
    setToggleOn(seaStateToggles, index);
    pel::logDiagnostic("setstate toggles", index);
}

void SeaStateToggleUpdate::reflect(pel::Reflector<SeaStateToggleUpdate>& r)
{
    r.field("seaStateToggles", &SeaStateToggleUpdate::seaStateToggles)
        .operation("setSeastateToggles", &SeaStateToggleUpdate::setSeastateToggles);
}

PELAGORA_COMPONENT(SeaStateToggleUpdate);

}
