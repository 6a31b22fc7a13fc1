// DemoSceneUI: the lobby's scene start, its loaders and panels, and its variant of the environment
// routine (which re-reads the region, so a region toggle re-dresses the lobby at once).
#include "game/flow/demo_scene_ui.h"

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/progress_store.h"
#include "game/flow/education_panels.h"
#include "game/flow/progress_keys.h"
#include "game/flow/teleport.h"

namespace game {

namespace {

// Prepares the lobby at scene start and then answers its buttons and toggles. start reads the
// stored level, region and sea state, sets the controls from them and calls changeOcean, which
// reads region and sea state again, dresses the tiles and turns the sun. Region choices travel
// through the progress store: setLocation only writes the key, and the scene follows once
// changeOcean runs. sun uses the copy in currentRegion, so that has to be refreshed first.
std::size_t at(int index) { return static_cast<std::size_t>(index); }

}

// The old level must be read before its key is overwritten, since both the button gating and the
// start panel depend on it.
void DemoSceneUI::start()
{
    pel::ProgressStore& store = pel::ProgressStore::current();
    // A static member, so its value does not end with a scene's objects; at 0 Description shows
    // the lobby text.
    Teleport::currentIndex = 0;
    currentRegion = keys::readIndex(keys::Location);
    teleportPanel->setActive(false);
    // Also undoes the "Crane" that MinigameSelect stores under this key.
    store.setString(keys::OAStage, "AFrame");
    store.setString(keys::Nutrient, "Frames");

    currentLevel = store.getInt(keys::CurrentLevel);
    pel::logDiagnostic("current level:", currentLevel);
    ToggleList regionToggles;
    for (const auto& object : locationToggles) regionToggles.push_back(object->getComponent<pel::ui::Toggle>());
    showOnly(regionToggles, currentRegion);
    for (int i = 0; i < modeToggles.count(); ++i) {
        // Button i opens at level i: level 0 leaves only button 0 usable, level 2 opens buttons 0,
        // 1 and 2.
        modeToggles[at(i)]->setInteractable(i <= currentLevel);
        pel::logDiagnostic("in the for loop");
    }
    // Affects later reads only: currentLevel keeps the value read above for the rest of this
    // start.
    store.setInt(keys::CurrentLevel, 4);

    seaSickIndex = keys::readIndex(keys::SeaSick);
    showOnly(seaStateToggles, seaSickIndex);
    changeOcean();
    // Goes through setIsOn, so unlike the showOnly calls above it can fire change bindings.
    setToggles();
    if (currentLevel == 0) startPanel->setActive(true);
}

void DemoSceneUI::openSecureGame() { pel::SceneManager::loadScene("secureCrate"); }
void DemoSceneUI::openOceanAcid() { pel::SceneManager::loadScene("OceanAcidification"); }
void DemoSceneUI::openBiopump() { pel::SceneManager::loadScene("Biopump"); }
void DemoSceneUI::openNutrient() { pel::SceneManager::loadScene("Nutrient"); }

// Panel and open button swap places, and closeLobby reverses it, so one of the two is active after
// either call.
void DemoSceneUI::openLobby()
{
    teleportPanel->setActive(true);
    openButton->setActive(false);
}

void DemoSceneUI::closeLobby()
{
    teleportPanel->setActive(false);
    openButton->setActive(true);
}

void DemoSceneUI::closeStartPanel() { startPanel->setActive(false); }

void DemoSceneUI::setLocation(int loc)
{
    // Both -1 and 4 are refused, because a stored region is later used as an index into the colour
    // and region lists.
    if (loc < 0 || loc >= keys::IndexCount) {
        pel::logLine(gameObject().path(), ": DemoSceneUI.setLocation(", loc, "): there is no region ", loc,
                     " (0 to ", keys::IndexCount - 1, "); nothing stored");
        return;
    }
    pel::ProgressStore::current().setInt(keys::Location, loc);
}

void DemoSceneUI::exitGame() { pel::SceneManager::quit(); }

// The game:: qualifier is required, because the member of the same name hides the free function
// here.
void DemoSceneUI::toggleEducationPanel(int index) { game::toggleEducationPanel(educationPanels, index); }

void DemoSceneUI::toggleObject(pel::Ref<pel::GameObject> object) { game::toggleObject(object); }

void DemoSceneUI::setToggles() { toggles[at(keys::readIndex(keys::Location))]->setIsOn(true); }

void DemoSceneUI::setSeastateToggles() { setToggleOn(seaStateToggles, keys::readIndex(keys::SeaSick)); }

// With no tiles the store is not read, and the sun is turned for the region already in
// currentRegion.
void DemoSceneUI::changeOcean()
{
    if (!oceanTiles.empty()) {
        currentRegion = keys::readIndex(keys::Location);
        seaSickIndex = keys::readIndex(keys::SeaSick);
        dressOcean(oceanTiles, oceanColors, secondColor, currentRegion, seaSickIndex);
    }
    sun();
}

void DemoSceneUI::sun() { turnSun(dirLight, regionData, currentRegion); }

void DemoSceneUI::reflect(pel::Reflector<DemoSceneUI>& r)
{
    r.field("educationPanels", &DemoSceneUI::educationPanels)
        .field("regionData", &DemoSceneUI::regionData)
        .field("oceanTiles", &DemoSceneUI::oceanTiles)
        .field("oceanColors", &DemoSceneUI::oceanColors)
        .field("secondColor", &DemoSceneUI::secondColor)
        .field("seaSickIndex", &DemoSceneUI::seaSickIndex)
        .field("teleportPanel", &DemoSceneUI::teleportPanel)
        .field("openButton", &DemoSceneUI::openButton)
        .field("locationToggles", &DemoSceneUI::locationToggles)
        .field("modeToggles", &DemoSceneUI::modeToggles)
        .field("currentRegion", &DemoSceneUI::currentRegion)
        .field("currentLevel", &DemoSceneUI::currentLevel)
        .field("dirLight", &DemoSceneUI::dirLight)
        .field("toggles", &DemoSceneUI::toggles)
        .field("seaStateToggles", &DemoSceneUI::seaStateToggles)
        .field("startPanel", &DemoSceneUI::startPanel)
        .operation("openSecureGame", &DemoSceneUI::openSecureGame)
        .operation("openOceanAcid", &DemoSceneUI::openOceanAcid)
        .operation("openBiopump", &DemoSceneUI::openBiopump)
        .operation("openNutrient", &DemoSceneUI::openNutrient)
        .operation("openLobby", &DemoSceneUI::openLobby)
        .operation("closeLobby", &DemoSceneUI::closeLobby)
        .operation("closeStartPanel", &DemoSceneUI::closeStartPanel)
        .operation("setLocation", &DemoSceneUI::setLocation)
        .operation("exitGame", &DemoSceneUI::exitGame)
        .operation("toggleEducationPanel", &DemoSceneUI::toggleEducationPanel)
        .operation("toggleObject", &DemoSceneUI::toggleObject)
        .operation("setToggles", &DemoSceneUI::setToggles)
        .operation("setSeastateToggles", &DemoSceneUI::setSeastateToggles)
        .operation("changeOcean", &DemoSceneUI::changeOcean)
        .operation("sun", &DemoSceneUI::sun);
}

PELAGORA_COMPONENT(DemoSceneUI);

}
