// AudioListener: the ears of the scene, following its object's transform (the last enabled listener
// hears). The master volume is one value for the whole program, as the player's volume setting is.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace pel {

class AudioListener : public Behaviour {
public:
    ~AudioListener() override;
    void onEnable() override;
    void onDisable() override;

    // 0 mutes, 1 is full volume; negative values count as 0.
    static void setMasterVolume(float volume);
    static float masterVolume();

    static void reflect(Reflector<AudioListener>& r);
};

}
