// oceanAreaToggle: a toggle group that remembers its choice in the progress store by the label
// text of the toggle that is on, and restores it at scene start.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"

namespace game {

class oceanAreaToggle : public pel::Behaviour {
public:
    pel::Ref<pel::ui::ToggleGroup> toggleGroup;
    std::string preferenceKey;

    void start() override;

    // Switches on the first toggle under the group's object whose first label reads value exactly.
    void SetToggle(std::string value);
    // Stores the label text of the group's first toggle that is on; with none on, stores nothing.
    void SetPreference();

    static void reflect(pel::Reflector<oceanAreaToggle>& r);

private:
    std::vector<pel::ui::Toggle*> togglesUnderGroup() const;
};

}
