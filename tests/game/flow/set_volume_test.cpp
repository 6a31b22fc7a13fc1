// The volume slider: the stored value (0.75 on a first run) reaches the mixer through the slider's
// change event at scene start, a change stores the value and sets "MasterVol" in decibels, and the
// choice survives a new scene.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "game/flow/set_volume.h"
#include "lobby_fixture.h"

namespace game::test {
namespace {

struct VolumeScene {
    pel::test::TestScene scene;
    SetVolume* volume = nullptr;
    pel::ui::Slider* slider = nullptr;

    explicit VolumeScene(const pel::Asset<pel::AudioMixer>& mixer)
    {
        pel::GameObject& object = scene->createObject("Volume");
        slider = &object.addComponent<pel::ui::Slider>();
        slider->range = {0.0001f, 1};
        slider->value = 1;
        volume = &object.addComponent<SetVolume>();
        volume->mixer = mixer;
        volume->slider = slider;
        const pel::TypeInfo* info = pel::TypeRegistry::find("SetVolume");
        slider->onValueChanged.bindings.push_back({&object, "SetVolume", info->operation("SetLevel"), true, {}});
        scene->begin();
        pel::test::runFrame(*scene);
    }
};

float masterVol(const pel::AudioMixer& mixer)
{
    float db = 1e9f;
    mixer.getFloat("MasterVol", db);
    return db;
}

TEST(SetVolume, FirstRunSetsThreeQuartersAndAChangeReachesTheMixerAndTheStore)
{
    FreshStore store;
    auto mixer = std::make_shared<pel::AudioMixer>("mixer", std::vector<pel::AudioMixer::Parameter>{{"MasterVol", 0}});
    pel::Asset<pel::AudioMixer> asset(mixer, "audio/mixer.json");
    VolumeScene room(asset);
    EXPECT_FLOAT_EQ(room.slider->value, 0.75f);
    EXPECT_NEAR(masterVol(*mixer), 20 * std::log10(0.75f), 1e-4f);  // about -2.5 dB
    EXPECT_FLOAT_EQ(store->getFloat("MusicVolume"), 0.75f);

    struct Case {
        float value, decibels;
    };
    for (const Case& c : {Case{1, 0}, Case{0.1f, -20}, Case{0.01f, -40}}) {
        room.slider->setValue(c.value);
        EXPECT_NEAR(masterVol(*mixer), c.decibels, 1e-4f) << c.value;
        EXPECT_FLOAT_EQ(store->getFloat("MusicVolume"), c.value);
    }
    room.slider->setValue(0.1f);

    // The next scene (or a restart) finds 0.1 and sets the mixer again.
    mixer->setFloat("MasterVol", 0);
    VolumeScene next(asset);
    EXPECT_FLOAT_EQ(next.slider->value, 0.1f);
    EXPECT_NEAR(masterVol(*mixer), -20, 1e-4f);
}

TEST(SetVolume, TheShippedMixerExposesMasterVol)
{
    auto mixer = pel::AssetLibrary::load<pel::AudioMixer>("audio/mixer.json");
    float db = 1;
    EXPECT_TRUE(mixer->getFloat("MasterVol", db));
}

}
}
