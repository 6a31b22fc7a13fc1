// AFrameButton: registered so that scenes can place it.
#include "game/deck/aframe_button.h"

namespace game {

PELAGORA_COMPONENT(AFrameButton);

}
