// RotateToFace: a look-at with world up.
#include "game/player/vr/rotate_to_face.h"

namespace game {

void RotateToFace::update() { transform().lookAt(Target->transform().position(), pel::Vec3(0, 1, 0)); }

PELAGORA_COMPONENT(RotateToFace);

}
