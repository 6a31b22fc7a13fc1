// AudioSystem: the device at startup and the per-frame step of the audio engine.
#include "engine/audio/audio_system.h"

#include "engine/audio/detail/audio_engine.h"
#include "engine/core/log.h"

namespace pel {

// The audio engine is tied to the program's life here: the device opens at startup, is brought up
// to date in each render step and closes at shutdown. startup() returns true on every path, so a
// missing device never counts as a failed start.
bool AudioSystem::startup(const EngineConfig& config)
{
    auto* engine = detail::AudioEngine::get();
    if (!engine) return true;
    if (config.headless) {
        logDiagnostic("audio: headless, sound is silent (no device opened)");
        return true;
    }
    std::string why;
    if (engine->openDevice(why))
        logDiagnostic("audio: playing on '", engine->deviceName(), "'");
    else
        logLine("audio: ", why, ", sound is silent");
    return true;
}

void AudioSystem::shutdown()
{
    if (auto* engine = detail::AudioEngine::get()) engine->closeDevice();
}

void AudioSystem::render(Scene&)
{
    if (auto* engine = detail::AudioEngine::get()) engine->update();
}

PELAGORA_SYSTEM(AudioSystem);

}
