// ToggleGroup: toggles that exclude each other. Switching one on switches the others off; unless
// allowSwitchOff, the group keeps one on (the last one on cannot be switched off, and a group
// that starts with none on switches its first toggle on, without its change event).
#pragma once

#include <vector>

#include "engine/ui/ui_component.h"

namespace pel::ui {

class Toggle;

class ToggleGroup final : public UiComponent {
public:
    bool allowSwitchOff = false;

    static void reflect(Reflector<ToggleGroup>& r) { r.field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

    void start() override { ensureValidState(); }

    // The first member (in the order they joined) that is on, or null.
    Toggle* firstActiveToggle() const;
    bool anyTogglesOn() const;
    void setAllTogglesOff();
    // Live members, in the order they joined (toggles join when enabled and leave when disabled).
    std::vector<Toggle*> toggles() const;

    // Switches every member but toggle off; called by a member that has just been switched on.
    void notifyToggleOn(Toggle& toggle, bool notify = true);
    // One on unless allowSwitchOff; never more than one. Fires no change events.
    void ensureValidState();

    void registerToggle(Toggle& toggle);
    void unregisterToggle(Toggle& toggle);

private:
    std::vector<Ref<Toggle>> members_;
};

}
