// Web_SeasicknessController: the drift on or off, and the stored choice.
#include "game/player/desktop/web_seasickness_controller.h"

#include "engine/store/progress_store.h"
#include "game/player/desktop/web_look_script.h"

namespace game {

void Web_SeasicknessController::setState(int state)
{
    if (state < 0 || state > 2) return;
    pel::Ref<Web_LookScript> look = getComponent<Web_LookScript>();
    look->isSeaSick = true;
    look->seaSickIndex = state;
    pel::ProgressStore::current().setInt("Sea Sick", state);
}

void Web_SeasicknessController::turnOffSeaSickness()
{
    pel::Ref<Web_LookScript> look = getComponent<Web_LookScript>();
    look->isSeaSick = false;
    pel::ProgressStore::current().setInt("Sea Sick", 3);
}

void Web_SeasicknessController::reflect(pel::Reflector<Web_SeasicknessController>& r)
{
    r.operation("setState", &Web_SeasicknessController::setState)
        .operation("turnOffSeaSickness", &Web_SeasicknessController::turnOffSeaSickness);
}

PELAGORA_COMPONENT(Web_SeasicknessController);

}
