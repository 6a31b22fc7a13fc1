// Close: the close button of an information panel.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class Close : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> infoPanel;

    void CloseonClick();

    static void reflect(pel::Reflector<Close>& r);
};

}
