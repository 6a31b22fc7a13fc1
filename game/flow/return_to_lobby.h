// ReturnToLobby: the way back to the computer room from a scene that has no task manager of its own
// (the stand-in scenes of tasks still to come).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class ReturnToLobby : public pel::Behaviour {
public:
    // Frees the cursor so that the panel's button can be clicked.
    void start() override;

    // Loads "teleport".
    void GoToComputerRoom();

    static void reflect(pel::Reflector<ReturnToLobby>& r);
};

}
