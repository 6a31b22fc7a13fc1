// CollisionSound: the source from its own object, played on each collision.
#include "game/flow/collision_sound.h"

namespace game {

void CollisionSound::awake()
{
    if (!audioSource) audioSource = getComponent<pel::AudioSource>();
}

void CollisionSound::onCollisionEnter(pel::GameObject&) { audioSource->play(); }

void CollisionSound::reflect(pel::Reflector<CollisionSound>& r) { r.field("audioSource", &CollisionSound::audioSource); }

PELAGORA_COMPONENT(CollisionSound);

}
