// Registration of the behaviours that do nothing.
#include "game/flow/idle_behaviours.h"

namespace game {

PELAGORA_COMPONENT(BubbleRoomUI);
PELAGORA_COMPONENT(NewBehaviourScript);
PELAGORA_COMPONENT(TestScript2);
PELAGORA_COMPONENT(testcontroller);

}
