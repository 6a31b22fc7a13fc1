// Description: the information panel's one operation.
#include "game/flow/description.h"

#include "game/flow/teleport.h"

namespace game {

// Keeps an open information panel in step with Teleport::currentIndex. update compares that shared
// index with the last one shown and, while the panel is active, calls DisplayOnClick, the same
// operation that opens the panel.
void Description::update()
{
    if (shownStop_ != Teleport::currentIndex && infoPanel && infoPanel->activeSelf()) DisplayOnClick();
}

void Description::DisplayOnClick()
{
    int stop = Teleport::currentIndex;
    shownStop_ = stop;
    infoPanel->setActive(true);
    for (const auto& label : infoText) label->setEnabled(false);
    // At index 2 only infoText[2] is enabled; at 0 only the lobby text is.
    if (stop != 0) {
        lobbyText->setEnabled(false);
        infoText[static_cast<std::size_t>(stop)]->setEnabled(true);
    } else {
        lobbyText->setEnabled(true);
    }
}

void Description::reflect(pel::Reflector<Description>& r)
{
    r.field("infoPanel", &Description::infoPanel)
        .field("lobbyText", &Description::lobbyText)
        .field("infoText", &Description::infoText)
        .operation("DisplayOnClick", &Description::DisplayOnClick);
}

PELAGORA_COMPONENT(Description);
PELAGORA_COMPONENT(Description2);

}
