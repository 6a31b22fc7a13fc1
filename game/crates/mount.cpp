// Mount: the move under the anchor.
#include "game/crates/mount.h"

namespace game {

void Mount::start() { transform().setParent(&anchor->transform(), false); }

PELAGORA_COMPONENT(Mount);

}
