// ToggleGroup: keeping at most one member on (exactly one unless it allows none).
#include "engine/ui/toggle_group.h"

#include <algorithm>

#include "engine/ui/toggle.h"

namespace pel::ui {

PELAGORA_COMPONENT(ToggleGroup);

Toggle* ToggleGroup::firstActiveToggle() const
{
    for (const auto& m : members_)
        if (Toggle* t = m.get(); t && t->isOn) return t;
    return nullptr;
}

bool ToggleGroup::anyTogglesOn() const { return firstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::toggles() const
{
    std::vector<Toggle*> live;
    for (const auto& m : members_)
        if (Toggle* t = m.get()) live.push_back(t);
    return live;
}

void ToggleGroup::setAllTogglesOff()
{
    bool keep = allowSwitchOff;
    allowSwitchOff = true;
    for (Toggle* t : toggles()) t->setIsOn(false);
    allowSwitchOff = keep;
}

void ToggleGroup::notifyToggleOn(Toggle& toggle, bool notify)
{
    for (Toggle* other : toggles()) {
        if (other == &toggle || !other->isOn) continue;
        other->isOn = false;
        if (notify) guardHook(*other, "onValueChanged", [other] { other->onValueChanged.invoke(false); });
    }
}

void ToggleGroup::ensureValidState()
{
    // Holding the rule is no choice of the player's: the members change without their change events,
    // which would otherwise make that choice again (and store it) before the scene shows what is stored.
    std::vector<Toggle*> live = toggles();
    if (!allowSwitchOff && !anyTogglesOn() && !live.empty()) live.front()->setIsOnWithoutNotify(true);
    Toggle* first = firstActiveToggle();
    for (Toggle* t : live)
        if (t != first && t->isOn) t->setIsOnWithoutNotify(false);
}

void ToggleGroup::registerToggle(Toggle& toggle)
{
    std::erase_if(members_, [](const Ref<Toggle>& m) { return !m; });
    if (std::find(members_.begin(), members_.end(), &toggle) == members_.end()) members_.emplace_back(&toggle);
}

void ToggleGroup::unregisterToggle(Toggle& toggle)
{
    std::erase_if(members_, [&](const Ref<Toggle>& m) { return !m || m.get() == &toggle; });
}

}
