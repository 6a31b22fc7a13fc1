// MinigameSelect: the stage key and the background load.
#include "game/flow/minigame_select.h"

#include "engine/scene/scene_manager.h"
#include "engine/store/progress_store.h"
#include "game/flow/progress_keys.h"

namespace game {

// Stores the stage key before it starts the asynchronous load, so the key already holds "Crane"
// when loading begins. DemoSceneUI's start sets the same key back to "AFrame".
void MinigameSelect::switchToOceanAcidification()
{
    pel::ProgressStore::current().setString(keys::OAStage, "Crane");
    pel::SceneManager::loadSceneAsync("OceanAcidification");
}

void MinigameSelect::reflect(pel::Reflector<MinigameSelect>& r)
{
    r.operation("switchToOceanAcidification", &MinigameSelect::switchToOceanAcidification);
}

PELAGORA_COMPONENT(MinigameSelect);

}
