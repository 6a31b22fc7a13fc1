// dropzone: one crate in, one point scored, the loose crate swapped for a strapped one.
#include "game/crates/dropzone.h"

#include "game/crates/score_manager.h"

namespace game {

void dropzone::start() { strappedCrate->setActive(false); }

void dropzone::onTriggerEnter(pel::GameObject& other)
{
    if (hasBeenPlaced || !other.compareTag("Interactable")) return;
    ScoreManager::instance->AddPoints();
    hasBeenPlaced = true;
    pel::destroy(&other);
    strappedCrate->setActive(true);
}

void dropzone::reflect(pel::Reflector<dropzone>& r)
{
    r.field("hasBeenPlaced", &dropzone::hasBeenPlaced).field("strappedCrate", &dropzone::strappedCrate);
}

PELAGORA_COMPONENT(dropzone);

}
