// SecureCrateManager: the stored region's sun angles onto the scene's directional light.
#include "game/crates/secure_crate_manager.h"

#include "game/flow/progress_keys.h"

namespace game {

void SecureCrateManager::start()
{
    // The stored region replaces the value the scene gave the field, and must be in place before
    // turnSun uses it. Unlike ScoreManager's start, this turns the sun without needing any ocean
    // tiles.
    currentRegion = keys::readIndex(keys::Location);
    turnSun(dirLight, regionData, currentRegion);
}

void SecureCrateManager::reflect(pel::Reflector<SecureCrateManager>& r)
{
    r.field("dirLight", &SecureCrateManager::dirLight)
        .field("currentRegion", &SecureCrateManager::currentRegion)
        .field("regionData", &SecureCrateManager::regionData);
}

PELAGORA_COMPONENT(SecureCrateManager);

}
