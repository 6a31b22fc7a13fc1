// AudioListener: registers itself as the ears while enabled; the master volume is the engine's.
#include "engine/audio/audio_listener.h"

#include "engine/audio/detail/audio_engine.h"

namespace pel {

// A listener joins the engine's list when enabled and leaves it when disabled. The destructor
// leaves it again, because the engine holds a plain pointer that must not outlast the component;
// leaving twice does nothing. The volume calls go to the engine's single value, and each call
// copes with an engine that is already gone.
AudioListener::~AudioListener()
{
    if (auto* engine = detail::AudioEngine::get()) engine->listenerDisabled(*this);
}

void AudioListener::onEnable()
{
    if (auto* engine = detail::AudioEngine::get()) engine->listenerEnabled(*this);
}

void AudioListener::onDisable()
{
    if (auto* engine = detail::AudioEngine::get()) engine->listenerDisabled(*this);
}

void AudioListener::setMasterVolume(float volume)
{
    if (auto* engine = detail::AudioEngine::get()) engine->setListenerVolume(volume);
}

float AudioListener::masterVolume()
{
    auto* engine = detail::AudioEngine::get();
    return engine ? engine->listenerVolume() : 0.0f;
}

void AudioListener::reflect(Reflector<AudioListener>&) {}

PELAGORA_COMPONENT(AudioListener);

}
