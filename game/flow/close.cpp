// Close: hides its panel.
#include "game/flow/close.h"

namespace game {

// One operation, registered by name for scene bindings, that deactivates the object infoPanel
// refers to.
void Close::CloseonClick() { infoPanel->setActive(false); }

void Close::reflect(pel::Reflector<Close>& r)
{
    r.field("infoPanel", &Close::infoPanel).operation("CloseonClick", &Close::CloseonClick);
}

PELAGORA_COMPONENT(Close);

}
