// spawnBottle: the placement (turned 90 degrees about the spawner's up axis), the id and the fall check.
#include "game/biopump/spawn_bottle.h"

#include "engine/scene/instantiate.h"
#include "game/biopump/bottle_controller.h"

namespace game {

namespace {
// Tracks the current bottle in spawned and checks its height each frame. Both spawn overloads go
// through place, which copies an object, switches it on and stores it in spawned; the one without
// arguments then stamps this spawner's id and depth on it, the other restores the source's name. A
// fallen bottle is itself the source of its replacement, so its state carries over.
constexpr float FallDistance = 0.8f;
}

void spawnBottle::update()
{
    if (!spawned) return;
    // The difference is signed, so lifting a bottle never replaces it: with the spawner at height
    // 1.0, only a bottle below 0.2 counts as fallen.
    if (spawned->transform().position().y - transform().position().y < -FallDistance) {
        // Keep the old pointer: spawn overwrites spawned, and destroying through that would remove
        // the replacement.
        pel::GameObject* fallen = spawned.get();
        spawn(*fallen);
        pel::destroy(fallen);
    }
}

void spawnBottle::spawn()
{
    pel::GameObject& copy = place(*bottle);
    copy.setName("Sample " + std::to_string(sampleId));
    auto& sample = *copy.getComponent<BottleController>();
    sample.idNum = sampleId;
    sample.depth = depth;
    sample.idText->text = std::to_string(sampleId);
}

void spawnBottle::spawn(const pel::GameObject& obj) { place(obj).setName(obj.name()); }

void spawnBottle::destroy()
{
    if (spawned) pel::destroy(spawned.get());
}

pel::GameObject& spawnBottle::place(const pel::GameObject& original)
{
    const pel::Transform& here = transform();
    pel::Quat turned = glm::angleAxis(glm::radians(90.0f), glm::normalize(here.up())) * here.rotation();
    pel::GameObject& copy = pel::instantiate(original, here.position(), turned);
    copy.setActive(true);
    spawned = &copy;
    return copy;
}

void spawnBottle::reflect(pel::Reflector<spawnBottle>& r)
{
    r.field("bottle", &spawnBottle::bottle)
        .field("spawned", &spawnBottle::spawned)
        .field("sampleId", &spawnBottle::sampleId)
        .field("depth", &spawnBottle::depth)
        .operation("spawn", static_cast<void (spawnBottle::*)()>(&spawnBottle::spawn))
        .operation("destroy", &spawnBottle::destroy);
}

PELAGORA_COMPONENT(spawnBottle);

}
