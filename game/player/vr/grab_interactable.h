// GrabInteractable: marks an object that a VR hand may grab and carry; the VR rig's grab
// interaction looks for it. Behaviours that make an object ungrabbable remove it.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class GrabInteractable : public pel::Behaviour {
public:
    static void reflect(pel::Reflector<GrabInteractable>&) {}
};

}
