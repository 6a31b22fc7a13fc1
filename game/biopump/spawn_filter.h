// spawnFilter: puts out one blank filter and replaces it with a copy when it is moved 0.9 or more
// above or below the spawner.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class spawnFilter : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> filter;
    pel::Ref<pel::GameObject> spawned;
    // Given to each new filter's record.
    int transparency = 0;

    void update() override;

    void spawn();
    void spawn(const pel::GameObject& obj);
    void destroy();

    static void reflect(pel::Reflector<spawnFilter>& r);

private:
    pel::GameObject& place(const pel::GameObject& original);
};

}
