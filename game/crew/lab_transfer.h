// The crew members' way to the lab: the samples counter on their own object ("samplesCollected"),
// reached by its registered type name so that the crew needs nothing from the task that adds it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

// The object's samples counter, or null when it carries none.
pel::Component* findSamplesRecord(const pel::GameObject& object);

// Calls the counter's teleportLab; nothing when it has no such operation.
void callTeleportLab(pel::Component& record);

// Asks the object's samples counter, if it has one, to move the player to the lab.
void requestLabTransfer(const pel::GameObject& object);

}
