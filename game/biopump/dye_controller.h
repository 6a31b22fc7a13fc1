// DyeController: a dye source (a dye bottle or the dye station). A full bottle that touches it takes
// the dye's water material; bottles that are not full are left as they are.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class DyeController : public pel::Behaviour {
public:
    // Index into the touching bottle's materials.
    int matIndex = 0;

    void onTriggerEnter(pel::GameObject& other) override;

    static void reflect(pel::Reflector<DyeController>& r);
};

}
