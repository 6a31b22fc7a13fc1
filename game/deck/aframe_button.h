// AFrameButton: carried by the A-frame panel's buttons beside their press bindings; it has no
// fields and does nothing at scene start or per frame.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class AFrameButton : public pel::Behaviour {
public:
    static void reflect(pel::Reflector<AFrameButton>&) {}
};

}
