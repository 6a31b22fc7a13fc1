// WasteBucket: takes the small bottles that have been through a lab machine and counts them; the
// Nutrient and Ocean acidification managers read whether all the water has been dumped.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class WasteBucket : public pel::Behaviour {
public:
    int samplesToProcess = 0;
    int samplesProcessed = 0;
    bool allWaterDumped = false;

    void start() override;
    void onCollisionEnter(pel::GameObject& other) override;

    static void reflect(pel::Reflector<WasteBucket>& r);
};

}
