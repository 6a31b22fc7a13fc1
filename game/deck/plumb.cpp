// Plumb: registered so that prefabs can place it.
#include "game/deck/plumb.h"

namespace game {

PELAGORA_COMPONENT(Plumb);

}
