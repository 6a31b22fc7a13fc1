// transparencyLevel: registered so that filter templates carry it.
#include "game/biopump/transparency_level.h"

namespace game {

PELAGORA_COMPONENT(transparencyLevel);

}
