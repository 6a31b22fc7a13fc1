// InputData: present on the VR rig and does nothing.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class InputData : public pel::Behaviour {
public:
    static void reflect(pel::Reflector<InputData>&) {}
};

}
