// Web_SeasicknessController: the drift on or off, and the stored choice.
#include "game/player/desktop/web_seasickness_controller.h"

#include "engine/store/progress_store.h"
#include "game/flow/progress_keys.h"
#include "game/player/desktop/web_look_script.h"

namespace game {

namespace {

// Keeps three things in step: the look script's drift fields, the stored choice and the panel's
// toggles. A change writes the first two at once and only raises showPending_; lateUpdate then
// moves the toggles. The store uses one index for both kinds of choice, 0 to 2 for a sway and this
// value for off.
constexpr int Off = 3;

}

void Web_SeasicknessController::start() { showStored(); }

void Web_SeasicknessController::lateUpdate()
{
    if (!showPending_) return;
    showPending_ = false;
    showStored();
}

void Web_SeasicknessController::setState(int state)
{
    // The stored off value, 3, is refused here as well; off goes through turnOffSeaSickness, which
    // clears isSeaSick and leaves seaSickIndex as it was.
    if (state < 0 || state > 2) return;
    pel::Ref<Web_LookScript> look = getComponent<Web_LookScript>();
    look->isSeaSick = true;
    look->seaSickIndex = state;
    pel::ProgressStore::current().setInt(keys::DesktopSeaSick, state);
    showPending_ = true;
}

void Web_SeasicknessController::turnOffSeaSickness()
{
    pel::Ref<Web_LookScript> look = getComponent<Web_LookScript>();
    look->isSeaSick = false;
    pel::ProgressStore::current().setInt(keys::DesktopSeaSick, Off);
    showPending_ = true;
}

void Web_SeasicknessController::showStored() { showOnly(seaSicknessToggles, keys::readIndex(keys::DesktopSeaSick)); }

void Web_SeasicknessController::reflect(pel::Reflector<Web_SeasicknessController>& r)
{
    r.field("seaSicknessToggles", &Web_SeasicknessController::seaSicknessToggles)
        .operation("setState", &Web_SeasicknessController::setState)
        .operation("turnOffSeaSickness", &Web_SeasicknessController::turnOffSeaSickness);
}

PELAGORA_COMPONENT(Web_SeasicknessController);

}
