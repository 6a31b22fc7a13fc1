// AudioOutput: read-outs of the audio engine's state.
#include "engine/audio/audio_output.h"

#include "engine/audio/detail/audio_engine.h"

namespace pel {

// Each question is passed to the audio engine, with a fixed answer once the engine has been
// destroyed at program exit: no device, the name "none", a gain of 0 and no sounds playing.
bool AudioOutput::hasDevice()
{
    auto* engine = detail::AudioEngine::get();
    return engine && engine->hasDevice();
}

std::string AudioOutput::deviceName()
{
    auto* engine = detail::AudioEngine::get();
    return engine ? engine->deviceName() : "none";
}

float AudioOutput::gain()
{
    auto* engine = detail::AudioEngine::get();
    return engine ? engine->gain() : 0.0f;
}

int AudioOutput::playingCount()
{
    auto* engine = detail::AudioEngine::get();
    return engine ? engine->playingCount() : 0;
}

}
