// GrabbableCrate: registered so scenes can mark their crates.
#include "game/crates/grabbable_crate.h"

namespace game {

PELAGORA_COMPONENT(GrabbableCrate);

}
