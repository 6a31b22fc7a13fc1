// transparencyLevel: the record on every filter: its stain level, whether it sits in its matching
// rack slot, and whether it has been used.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class transparencyLevel : public pel::Behaviour {
public:
    // 1 (clearest) to 7 (darkest).
    int transparency = 0;
    bool correctlyPlaced = false;
    bool filtered = false;

    static void reflect(pel::Reflector<transparencyLevel>& r)
    {
        r.field("transparency", &transparencyLevel::transparency)
            .field("correctlyPlaced", &transparencyLevel::correctlyPlaced)
            .field("filtered", &transparencyLevel::filtered);
    }
};

}
