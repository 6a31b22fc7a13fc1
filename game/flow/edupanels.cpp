// edupanels: the shared panel switch on its own list.
#include "game/flow/edupanels.h"

#include "game/flow/education_panels.h"

namespace game {

// Passes its own panel list to the shared switch. The game:: qualifier is needed in both
// forwarding methods, since the members hide the free functions of the same names.
void edupanels::toggleEducationPanel(int index) { game::toggleEducationPanel(educationPanels, index); }

void edupanels::toggleObject(pel::Ref<pel::GameObject> object) { game::toggleObject(object); }

void edupanels::reflect(pel::Reflector<edupanels>& r)
{
    r.field("educationPanels", &edupanels::educationPanels)
        .operation("toggleEducationPanel", &edupanels::toggleEducationPanel)
        .operation("toggleObject", &edupanels::toggleObject);
}

PELAGORA_COMPONENT(edupanels);

}
