// Plumb: keeps its object turned like a reference object (the machine's upright root) whatever its
// parents turn, so that what hangs from it (a rosette on its line) hangs straight down wherever an
// arm or a tilting frame carries it.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class Plumb : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> reference;

    void start() override { lateUpdate(); }
    void lateUpdate() override { transform().setRotation(reference->transform().rotation()); }

    static void reflect(pel::Reflector<Plumb>& r) { r.field("reference", &Plumb::reference); }
};

}
