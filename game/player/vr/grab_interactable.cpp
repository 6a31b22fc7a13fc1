// GrabInteractable: registered so that scenes and prefabs can place it.
#include "game/player/vr/grab_interactable.h"

namespace game {

PELAGORA_COMPONENT(GrabInteractable);

}
