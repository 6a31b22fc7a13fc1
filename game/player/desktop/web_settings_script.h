// Web_SettingsScript: shows and hides the desktop settings panel by switching every UI component
// under it on or off (the panel object itself stays shown); and the volume and window-mode setters
// that the panel's controls reach through the browsing and pause states.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/input/action_reference.h"
#include "engine/scene/reflection.h"
#include "engine/ui/slider.h"

namespace game {

class Web_SettingsScript : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> settingsUI;
    // Scene references to the panel's controls and the settings key; not read here.
    pel::Ref<pel::ui::Slider> soundSlider;
    pel::Ref<pel::GameObject> windowModeList;
    pel::InputActionReference settingsToggle;
    // Shown over the panel while the game is paused, so a pause reads as one; hidden otherwise.
    pel::Ref<pel::GameObject> pausedPanel;

    // Shows the panel object with every UI component under it switched off, and hides the paused panel.
    void start() override;

    // Every UI component under the panel (the panel's own included) on or off; no panel, nothing.
    void setSettingsUI(bool visible);
    // Bound to a button: flips the panel object between shown and hidden, and frees the cursor.
    void toggleSettingsUI();
    // The paused panel shown or hidden; no panel, nothing.
    void showPaused(bool paused);

    static void reflect(pel::Reflector<Web_SettingsScript>& r);
};

// The listener's volume, then the log line "Changed vol! " and the value.
void changeVolume(float volume);
// 0: windowed, 1: exclusive full screen; other values change nothing.
void changeWindowMode(int mode);

}
