// Web_SettingsScript: the panel's UI components on and off.
#include "game/player/desktop/web_settings_script.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/input/cursor.h"
#include "engine/render/window.h"
#include "engine/ui/ui_component.h"

namespace game {
namespace {

// Inactive objects included, so a part shown later does not come up switched on.
void enableUiComponents(pel::GameObject& object, bool enabled)
{
    // Components that are not UI components keep their state. The recursion below then repeats
    // this for the whole subtree.
    for (const auto& c : object.components())
        if (auto* ui = dynamic_cast<pel::ui::UiComponent*>(c.get())) ui->setEnabled(enabled);
    for (pel::Transform* child : object.transform().children()) enableUiComponents(child->gameObject(), enabled);
}

}

void Web_SettingsScript::start()
{
    // setSettingsUI switches components and never the object's own active flag, so a panel that
    // the scene holds inactive has to be made active here.
    if (settingsUI) settingsUI->setActive(true);
    setSettingsUI(true);
    // The last call decides: the scene starts with the panel active but its UI components off,
    // until the browsing or pause state turns them on.
    setSettingsUI(false);
    showPaused(false);
}

void Web_SettingsScript::showPaused(bool paused)
{
    if (pel::GameObject* panel = pausedPanel.get()) panel->setActive(paused);
}

void Web_SettingsScript::setSettingsUI(bool visible)
{
    if (pel::GameObject* panel = settingsUI.get()) enableUiComponents(*panel, visible);
}

// Flips the object's active flag, not the component switches that setSettingsUI uses, so the two
// are independent: activating the object does not turn on components that are off. settingsUI must
// be set.
void Web_SettingsScript::toggleSettingsUI()
{
    settingsUI->setActive(!settingsUI->activeSelf());
    // Runs on hiding as well as on showing; the playing state locks the cursor again when it is
    // entered.
    pel::Cursor::free();
}

void changeVolume(float volume)
{
    // The value is passed on as given, with no clamping here.
    pel::AudioListener::setMasterVolume(volume);
    pel::logDiagnostic("Changed vol! ", volume);
}

void changeWindowMode(int mode)
{
    if (mode == 0) pel::window::setWindowMode(pel::window::WindowMode::Windowed);
    else if (mode == 1) pel::window::setWindowMode(pel::window::WindowMode::ExclusiveFullScreen);
}

void Web_SettingsScript::reflect(pel::Reflector<Web_SettingsScript>& r)
{
    r.field("settingsUI", &Web_SettingsScript::settingsUI)
        .field("soundSlider", &Web_SettingsScript::soundSlider)
        .field("windowModeList", &Web_SettingsScript::windowModeList)
        .field("settingsToggle", &Web_SettingsScript::settingsToggle)
        .field("pausedPanel", &Web_SettingsScript::pausedPanel)
        .operation("setSettingsUI", &Web_SettingsScript::setSettingsUI)
        .operation("toggleSettingsUI", &Web_SettingsScript::toggleSettingsUI);
}

PELAGORA_COMPONENT(Web_SettingsScript);

}
