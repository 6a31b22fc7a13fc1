// unGrabVR: hands a released object back to physics.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class unGrabVR : public pel::Behaviour {
public:
    // Bound to the release of a grab: the rigid body on this object is no longer kinematic.
    void unGrab();

    static void reflect(pel::Reflector<unGrabVR>& r) { r.operation("unGrab", &unGrabVR::unGrab); }
};

}
