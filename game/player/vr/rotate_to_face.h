// RotateToFace: turns its object every frame so that its forward direction points at a target,
// with world up kept up.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class RotateToFace : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> Target;

    void update() override;

    static void reflect(pel::Reflector<RotateToFace>& r) { r.field("Target", &RotateToFace::Target); }
};

}
