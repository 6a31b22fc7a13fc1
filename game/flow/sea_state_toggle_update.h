// SeaStateToggleUpdate: shows the stored sea state on a settings panel's sea-state toggles at
// scene start.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "game/flow/environment.h"

namespace game {

class SeaStateToggleUpdate : public pel::Behaviour {
public:
    ToggleList seaStateToggles;

    void start() override;

    // Toggle [stored "SeaSick"] on, then the log line "setstate toggles" with the index.
    void setSeastateToggles();

    static void reflect(pel::Reflector<SeaStateToggleUpdate>& r);
};

}
