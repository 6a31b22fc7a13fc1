// InputData: registered so that scenes can carry it.
#include "game/player/vr/input_data.h"

namespace game {

PELAGORA_COMPONENT(InputData);

}
