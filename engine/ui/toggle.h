// Toggle: an on/off control with a change event carrying the new state, an optional group whose
// members exclude each other, and a graphic (the check mark) shown only while it is on.
#pragma once

#include "engine/scene/event.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle_group.h"

namespace pel::ui {

class Toggle final : public Selectable {
public:
    bool isOn = false;
    Ref<ToggleGroup> group;
    Ref<Graphic> graphic;
    Event onValueChanged;

    static void reflect(Reflector<Toggle>& r)
    {
        r.base<Selectable>()
            .field("isOn", &Toggle::isOn)
            .field("group", &Toggle::group)
            .field("graphic", &Toggle::graphic)
            .field("onValueChanged", &Toggle::onValueChanged)
            .operation("setIsOn", &Toggle::setIsOn);
    }

    void onEnable() override;
    void onDisable() override;

    // Fires onValueChanged when the state changes. Within an enabled group, switching on turns
    // the other members off, and switching off the group's only toggle that is on is refused
    // unless the group allows none.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    // Leaves the old group and joins the new one (or none).
    void setGroup(ToggleGroup* newGroup);

    void onPointerClick(const PointerEvent&) override;
    void applyToGraphics() override;

private:
    void set(bool on, bool notify);
    // The group it joined, which may differ from `group` until setGroup.
    Ref<ToggleGroup> joined_;
};

}
