// SetVolume: the master volume slider. Its value is kept in the progress store under
// "MusicVolume" and reaches the mixer's "MasterVol" level in decibels.
#pragma once

#include "engine/audio/audio_mixer.h"
#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "engine/ui/slider.h"

namespace game {

class SetVolume : public pel::Behaviour {
public:
    pel::Asset<pel::AudioMixer> mixer;
    pel::Ref<pel::ui::Slider> slider;

    // The slider takes the stored volume (0.75 when none is stored); its change event, if bound
    // to SetLevel, carries it to the mixer.
    void start() override;

    // "MasterVol" := 20 log10(sliderValue) dB, then the value is stored.
    void SetLevel(float sliderValue);

    static void reflect(pel::Reflector<SetVolume>& r);
};

}
