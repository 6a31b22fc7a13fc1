// Mount: puts its object under an anchor at scene start, keeping the local pose the scene gave it.
// Scene objects cannot be placed inside a prefab instance, so the crate scene mounts with it: its
// keyboard pickup on the player's camera, its deck fittings (board, drop zones, platform) on the
// ship, so they roll with it.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class Mount : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> anchor;

    void start() override;

    static void reflect(pel::Reflector<Mount>& r) { r.field("anchor", &Mount::anchor); }
};

}
