// GrabbableCrate: marks a crate that the keyboard pickup may lift. It does nothing itself; its
// interactable is the crate's VR grab handle, kept for the scene.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class GrabbableCrate : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> interactable;

    static void reflect(pel::Reflector<GrabbableCrate>& r) { r.field("interactable", &GrabbableCrate::interactable); }
};

}
