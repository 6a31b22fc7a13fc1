// The audio system: silent and saying so when headless; on a real OpenAL device (OpenAL Soft's own
// null output, so no sound card is needed) the same scene code reaches OpenAL.
#include <gtest/gtest.h>

#include <al.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "audio_fixture.h"
#include "engine/audio/audio_capture.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "support/frame_runner.h"

namespace pel::test {
namespace {

// Starts the audio system in both of its modes and checks what a scene can observe. Headless,
// startup succeeds, logs one line and leaves no device. With a device, tone() supplies generated
// clips, sources play them, and listener state is read back through OpenAL itself to show that
// mixer and scene values arrived there. The device test works in order: startup, scene and checks,
// then shutdown once the scene is gone. Playback there runs in real time, so it sleeps and polls
// instead of stepping frames.
TEST(AudioSystem, HeadlessRunsSilentlyAndSaysSoInOneLine)
{
    Log::Capture log;
    AudioSystem system;
    EngineConfig config;
    config.headless = true;
    EXPECT_TRUE(system.startup(config));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"audio: headless, sound is silent (no device opened)"});
    EXPECT_FALSE(AudioOutput::hasDevice());
    EXPECT_EQ(AudioOutput::deviceName(), "none");
    system.shutdown();
}

// A tone, so that the device has something to mix.
Asset<AudioClip> tone(const std::string& name, float seconds)
{
    // At 22050 samples a second, 0.1 s gives 2205 samples.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 22050));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.1));
    // One channel, because the source that plays it is spatial and OpenAL positions mono buffers
    // only. The sine advances 0.1 radians a sample, about 351 Hz.
    return Asset<AudioClip>(std::make_shared<AudioClip>(name, 22050, 1, std::move(samples)), name);
}

TEST(AudioSystem, OnADeviceTheSameCodePlaysThroughOpenAL)
{
    // Chooses OpenAL Soft's output that mixes into nothing; read when OpenAL first starts.
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    AudioSystem system;
    EngineConfig config;
    Log::Capture log;
    system.startup(config);
    ::unsetenv("ALSOFT_DRIVERS");
    // A machine where no device opens skips the rest; the last log line gives the reason.
    if (!AudioOutput::hasDevice()) GTEST_SKIP() << "no OpenAL device: " << log.lines().back();
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("audio: playing on '", 0), 0u) << log.lines()[0];

    {
        // The inner scope ends before shutdown, so the scene and its sources are gone while the
        // device is still open.
        TestScene scene;
        AudioCapture capture;
        GameObject& ears = scene->createObject("Ears");
        ears.transform().setPosition({0, 1, 5});
        ears.addComponent<AudioListener>();
        GameObject& crate = scene->createObject("Crate");
        auto& source = crate.addComponent<AudioSource>();
        source.playOnAwake = false;
        source.spatial = true;
        scene->begin();

        AudioMixer mixer{"mixer", {{"MasterVol", 0}}};
        // The mixer takes decibels: a gain of 0.75 is about -2.5 dB, and the listener's linear
        // gain must come back as 0.75. No render is needed for it to arrive.
        mixer.setFloat("MasterVol", 20 * std::log10(0.75f));
        ALfloat gain = 0;
        alGetListenerf(AL_GAIN, &gain);
        EXPECT_NEAR(gain, 0.75f, 1e-5f);

        // Rendering hands the listener's position to OpenAL, so it has to come before the query
        // below.
        system.render(*scene);
        ALfloat x = 0, y = 0, z = 0;
        alGetListener3f(AL_POSITION, &x, &y, &z);
        EXPECT_EQ(Vec3(x, y, z), Vec3(0, 1, -5)) << "OpenAL's z points the other way";

        source.playOneShot(tone("knock", 0.15f), 0.5f);
        EXPECT_TRUE(source.isPlaying());
        ASSERT_EQ(capture.played().size(), 1u);
        EXPECT_TRUE(capture.played()[0].oneShot);
        // The device plays in real time; the clip ends by itself.
        for (int i = 0; i < 100 && source.isPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(source.isPlaying());

        source.clip = tone("hum", 0.1f);
        source.loop = true;
        source.play();
        // Twice the clip's 0.1 s, so a source that did not loop would have ended by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        system.render(*scene);
        EXPECT_TRUE(source.isPlaying()) << "a loop goes on";
        crate.setActive(false);
        EXPECT_FALSE(source.isPlaying());
        // OpenAL keeps an error until it is asked for, so this one query covers the calls above.
        // It needs a current context and so comes before shutdown.
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
    }
    system.shutdown();
    EXPECT_FALSE(AudioOutput::hasDevice());
}

}
}
