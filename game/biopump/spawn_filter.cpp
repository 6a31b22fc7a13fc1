// spawnFilter: placement at the spawner and the moved-away check.
#include "game/biopump/spawn_filter.h"

#include <cmath>

#include "engine/scene/instantiate.h"
#include "game/biopump/transparency_level.h"

namespace game {

namespace {
// Tracks the current filter in spawned and compares its height with the spawner's each frame. Past
// the limit the filter is copied back to the spawner, stain and record included, and the moved one
// is destroyed.
constexpr float MoveDistance = 0.9f;
}

void spawnFilter::update()
{
    if (!spawned) return;
    if (std::abs(spawned->transform().position().y - transform().position().y) >= MoveDistance) {
        // Saved before spawn, because place points spawned at the new copy.
        pel::GameObject* moved = spawned.get();
        spawn(*moved);
        pel::destroy(moved);
    }
}

// The name ends with whatever follows the last space in the spawner's name: "Bench 3" and a
// template called "Filter" give "Filter 3". Without a space, npos + 1 wraps to 0 and the whole
// spawner name is appended.
void spawnFilter::spawn()
{
    pel::GameObject& copy = place(*filter);
    // Named after its spawner's place on the bench, so that each filter out is told apart.
    copy.setName(filter->name() + " " + gameObject().name().substr(gameObject().name().rfind(' ') + 1));
    copy.getComponent<transparencyLevel>()->transparency = transparency;
}

void spawnFilter::spawn(const pel::GameObject& obj) { place(obj).setName(obj.name()); }

void spawnFilter::destroy()
{
    if (spawned) pel::destroy(spawned.get());
}

pel::GameObject& spawnFilter::place(const pel::GameObject& original)
{
    pel::GameObject& copy = pel::instantiate(original, transform().position(), transform().rotation());
    copy.setActive(true);
    spawned = &copy;
    return copy;
}

void spawnFilter::reflect(pel::Reflector<spawnFilter>& r)
{
    r.field("filter", &spawnFilter::filter)
        .field("spawned", &spawnFilter::spawned)
        .field("transparency", &spawnFilter::transparency)
        .operation("spawn", static_cast<void (spawnFilter::*)()>(&spawnFilter::spawn))
        .operation("destroy", &spawnFilter::destroy);
}

PELAGORA_COMPONENT(spawnFilter);

}
