// transparencyCheck: one slot of the lab's check rack. A filter of the slot's level passes once and
// scores a point; a filter of another level is reported as failed and costs 10 seconds.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "game/biopump/data_buttons.h"

namespace game {

class transparencyCheck : public pel::Behaviour {
public:
    int transparency = 0;
    // One label per level, at level - 1.
    LabelList text = LabelList(4);
    pel::Ref<pel::GameObject> biomanager;
    bool used = false;

    void onTriggerEnter(pel::GameObject& other) override;

    static void reflect(pel::Reflector<transparencyCheck>& r);
};

}
