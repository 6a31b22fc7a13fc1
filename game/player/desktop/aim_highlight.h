// AimHighlight: lifts the glow of the object the player aims at, so it stands out as something to
// take or use. The lift goes onto that object's own copies of its materials (other objects sharing a
// material stay as they are) and is taken off again, leaving what was there, when the aim moves on,
// the object is taken, or it is gone.
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"

namespace game {

class AimHighlight {
public:
    AimHighlight();

    // Added to the emission of every material of the object and its children.
    pel::Color lift{0.5f, 0.45f, 0.3f, 1};

    // Highlights target (none: nothing); the one highlighted before goes back to how it was.
    void show(pel::GameObject* target);
    pel::GameObject* shown() const { return target_.get(); }

private:
    struct Lifted {
        pel::Ref<pel::MeshRenderer> renderer;
        int slot = 0;
        pel::Color emission;
        bool glowed = false;
    };
    void liftAll(pel::GameObject& object);
    void restore();

    pel::Ref<pel::GameObject> target_;
    std::vector<Lifted> lifted_;
};

}
