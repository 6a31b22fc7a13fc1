// spawnBottle: puts out one sample bottle on the lab bench and replaces it with a copy when it
// falls more than 0.8 below the spawner (dropped off the bench).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class spawnBottle : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> bottle;
    pel::Ref<pel::GameObject> spawned;
    // Sample ids 87 to 92 give the six slots (id modulo 87).
    int sampleId = 0;
    int depth = 0;

    void update() override;

    // A fresh bottle from the template, with this spawner's id and depth.
    void spawn();
    // A copy of obj, with its state (water, flags, id), at the spawner.
    void spawn(const pel::GameObject& obj);
    void destroy();

    static void reflect(pel::Reflector<spawnBottle>& r);

private:
    pel::GameObject& place(const pel::GameObject& original);
};

}
