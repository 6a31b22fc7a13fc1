// oceanAreaToggle: restore by label text, and store on every change.
#include "game/flow/ocean_area_toggle.h"

#include "engine/store/progress_store.h"
#include "engine/ui/text.h"

namespace game {

namespace {

// Remembers a toggle group's choice as label text. start restores the stored choice through
// SetToggle, then listens to the toggles it finds, and a change calls SetPreference, which writes
// the active toggle's label to the store. The search walks down from the group's object, parent
// before children, and skips an inactive object with its whole subtree, so toggles hidden at start
// get no listener.
void collectToggles(pel::GameObject& object, std::vector<pel::ui::Toggle*>& out)
{
    if (!object.activeInHierarchy()) return;
    for (auto* toggle : object.getComponents<pel::ui::Toggle>()) out.push_back(toggle);
    for (pel::Transform* child : object.transform().children()) collectToggles(child->gameObject(), out);
}

// Points into the label's own string, so use it before the label changes or goes; null without a
// label.
const std::string* firstLabelText(const pel::ui::Toggle& toggle)
{
    auto* label = toggle.gameObject().getComponentInChildren<pel::ui::TextLabel>();
    return label ? &label->text : nullptr;
}

}

void oceanAreaToggle::start()
{
    pel::ProgressStore& store = pel::ProgressStore::current();
    // Restoring comes before the listeners are added, so it does not write the preference back
    // through them.
    if (store.hasKey(preferenceKey)) SetToggle(store.getString(preferenceKey));
    pel::Ref<oceanAreaToggle> self(this);
    for (pel::ui::Toggle* toggle : togglesUnderGroup())
        toggle->onValueChanged.addListener([self](const pel::Arg&) {
            // The reference is checked because a toggle may outlive this component.
            if (oceanAreaToggle* owner = self.get()) owner->SetPreference();
        });
}

void oceanAreaToggle::SetToggle(std::string value)
{
    for (pel::ui::Toggle* toggle : togglesUnderGroup()) {
        const std::string* text = firstLabelText(*toggle);
        if (text && *text == value) {
            toggle->setIsOn(true);
            // With duplicate labels the first in tree order wins.
            return;
        }
    }
}

void oceanAreaToggle::SetPreference()
{
    pel::ui::Toggle* active = toggleGroup->firstActiveToggle();
    if (!active) return;
    if (const std::string* text = firstLabelText(*active)) pel::ProgressStore::current().setString(preferenceKey, *text);
}

std::vector<pel::ui::Toggle*> oceanAreaToggle::togglesUnderGroup() const
{
    std::vector<pel::ui::Toggle*> found;
    collectToggles(toggleGroup->gameObject(), found);
    return found;
}

void oceanAreaToggle::reflect(pel::Reflector<oceanAreaToggle>& r)
{
    r.field("toggleGroup", &oceanAreaToggle::toggleGroup)
        .field("preferenceKey", &oceanAreaToggle::preferenceKey)
        .operation("SetToggle", &oceanAreaToggle::SetToggle)
        .operation("SetPreference", &oceanAreaToggle::SetPreference);
}

PELAGORA_COMPONENT(oceanAreaToggle);

}
