// Description and its identical twin Description2: an information panel that follows the tour,
// showing the text of the stop the player stands at, or the lobby text before the tour. Left open,
// it turns to the next stop's text as the tour moves on.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/scene/reflection.h"
#include "engine/ui/text.h"

namespace game {

class Description : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> infoPanel;
    pel::Ref<pel::ui::TextLabel> lobbyText;
    // Indexed by the tour's next-stop index, so entry s is the text of stop s - 1; entry 0 is unused.
    pel::List<pel::Ref<pel::ui::TextLabel>> infoText;

    void update() override;

    void DisplayOnClick();

    static void reflect(pel::Reflector<Description>& r);

private:
    int shownStop_ = -1;
};

class Description2 : public Description {
public:
    static void reflect(pel::Reflector<Description2>& r) { r.base<Description>(); }
};

}
