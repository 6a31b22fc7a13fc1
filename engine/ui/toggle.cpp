// Toggle: its state, its change event and its place in a group.
#include "engine/ui/toggle.h"

namespace pel::ui {

PELAGORA_COMPONENT(Toggle);

void Toggle::onEnable()
{
    if (ToggleGroup* g = group.get()) {
        joined_ = g;
        g->registerToggle(*this);
        // A member enabled while on takes over from the one that was on, quietly: holding the
        // group's rule is no choice to announce.
        if (isOn && g->isActiveAndEnabled()) g->notifyToggleOn(*this, false);
    }
}

void Toggle::onDisable()
{
    Selectable::onDisable();
    if (ToggleGroup* g = joined_.get()) g->unregisterToggle(*this);
    joined_ = nullptr;
}

void Toggle::setIsOn(bool on) { set(on, true); }

void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::set(bool on, bool notify)
{
    bool was = isOn;
    isOn = on;
    ToggleGroup* g = joined_.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        if (isOn) g->notifyToggleOn(*this, notify);
        else if (was && !g->allowSwitchOff && !g->anyTogglesOn()) isOn = true;
    }
    if (notify && isOn != was) guardHook(*this, "onValueChanged", [this] { onValueChanged.invoke(isOn); });
}

void Toggle::setGroup(ToggleGroup* newGroup)
{
    if (ToggleGroup* old = joined_.get()) old->unregisterToggle(*this);
    group = newGroup;
    joined_ = nullptr;
    if (newGroup && isActiveAndEnabled()) {
        joined_ = newGroup;
        newGroup->registerToggle(*this);
        if (isOn && newGroup->isActiveAndEnabled()) newGroup->notifyToggleOn(*this);
    }
}

void Toggle::onPointerClick(const PointerEvent&)
{
    if (isInteractable()) setIsOn(!isOn);
}

void Toggle::applyToGraphics()
{
    Selectable::applyToGraphics();
    if (Graphic* mark = graphic.get()) mark->shownByControl = isOn;
}

}
