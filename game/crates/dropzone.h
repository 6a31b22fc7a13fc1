// dropzone: a place on deck that takes one crate. The first crate (tag "Interactable") that enters
// its trigger volume scores a point, disappears and is replaced by a strapped-down crate.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class dropzone : public pel::Behaviour {
public:
    bool hasBeenPlaced = false;
    // Shown once the zone has taken its crate.
    pel::Ref<pel::GameObject> strappedCrate;

    void start() override;
    void onTriggerEnter(pel::GameObject& other) override;

    static void reflect(pel::Reflector<dropzone>& r);
};

}
