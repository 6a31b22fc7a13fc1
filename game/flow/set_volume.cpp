// SetVolume: slider value to decibels, and the stored volume back onto the slider.
#include "game/flow/set_volume.h"

#include <cmath>

#include "engine/store/progress_store.h"
#include "game/flow/progress_keys.h"

namespace game {

void SetVolume::start() { slider->setValue(pel::ProgressStore::current().getFloat(keys::MusicVolume, 0.75f)); }

void SetVolume::SetLevel(float sliderValue)
{
    // 0 gives minus infinity decibels, which the mixer takes as silence; the scene keeps the
    // slider's range above 0 so that the level stays finite.
    mixer->setFloat("MasterVol", 20 * std::log10(sliderValue));
    pel::ProgressStore::current().setFloat(keys::MusicVolume, sliderValue);
}

void SetVolume::reflect(pel::Reflector<SetVolume>& r)
{
    r.field("mixer", &SetVolume::mixer).field("slider", &SetVolume::slider).operation("SetLevel", &SetVolume::SetLevel);
}

PELAGORA_COMPONENT(SetVolume);

}
