// CollisionSound: plays its object's sound from the start whenever the object collides.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class CollisionSound : public pel::Behaviour {
public:
    // The source on the same object, taken when the behaviour wakes unless the scene set one.
    pel::Ref<pel::AudioSource> audioSource;

    void awake() override;
    void onCollisionEnter(pel::GameObject& other) override;

    static void reflect(pel::Reflector<CollisionSound>& r);
};

}
