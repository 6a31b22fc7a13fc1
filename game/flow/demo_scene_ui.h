// DemoSceneUI: the lobby's controller. At scene start it resets the task stage keys, opens the task
// buttons up to the stored progress level, shows the stored region and sea state and dresses the
// lobby's ocean and sun; its operations are bound to the lobby's buttons and toggles.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "engine/ui/button.h"
#include "game/flow/environment.h"

namespace game {

class DemoSceneUI : public pel::Behaviour {
public:
    ObjectList educationPanels;
    RegionList regionData;
    ObjectList oceanTiles;
    ColorList oceanColors;
    ColorList secondColor;
    int seaSickIndex = 0;
    pel::Ref<pel::GameObject> teleportPanel;
    pel::Ref<pel::GameObject> openButton;
    ObjectList locationToggles;
    pel::List<pel::Ref<pel::ui::Button>> modeToggles;
    int currentRegion = 0;
    int currentLevel = 0;
    pel::Ref<pel::GameObject> dirLight;
    ToggleList toggles;
    ToggleList seaStateToggles;
    pel::Ref<pel::GameObject> startPanel;

    void start() override;

    void openSecureGame();
    void openOceanAcid();
    void openBiopump();
    void openNutrient();
    void openLobby();
    void closeLobby();
    void closeStartPanel();
    // Refuses a region outside 0..3 (one log line), storing nothing.
    void setLocation(int loc);
    void exitGame();
    void toggleEducationPanel(int index);
    void toggleObject(pel::Ref<pel::GameObject> object);
    void setToggles();
    void setSeastateToggles();
    void changeOcean();
    void sun();

    static void reflect(pel::Reflector<DemoSceneUI>& r);
};

}
