// AudioSource: the component's steps; the voices themselves live in the audio engine.
#include "engine/audio/audio_source.h"

#include "engine/audio/detail/audio_engine.h"
#include "engine/core/log.h"

namespace pel {

// The component checks that a sound may start and hands it to the audio engine with itself as
// owner; stop() and isPlaying() find its voices by that owner. The engine keeps a plain pointer
// and reads volume, pitch and position through it on each update, so the destructor must end all
// its voices, one-shots included.
AudioSource::~AudioSource()
{
    if (auto* engine = detail::AudioEngine::get()) engine->stop(*this, true);
}

void AudioSource::onEnable()
{
    // The clip is tested here too, so that a source without one does not log a line each time it
    // is enabled.
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::play()
{
    if (!clip) {
        logLine("AudioSource on ", gameObject().path(), ": no clip to play");
        return;
    }
    // onDisable() stops only what is playing at that moment; a sound started afterwards would play
    // on from an inactive object.
    if (!isActiveAndEnabled()) {
        logLine("AudioSource on ", gameObject().path(), ": cannot play '", clip.name(), "' while inactive");
        return;
    }
    // Passing false for oneShot makes the engine end this source's previous main clip first, while
    // its one-shots play on.
    if (auto* engine = detail::AudioEngine::get()) engine->play(*this, clip.shared(), false, 1);
}

void AudioSource::playOneShot(const Asset<AudioClip>& oneShot, float volumeScale)
{
    if (!oneShot) {
        logLine("AudioSource on ", gameObject().path(), ": no clip to play once");
        return;
    }
    if (!isActiveAndEnabled()) {
        logLine("AudioSource on ", gameObject().path(), ": cannot play '", oneShot.name(), "' while inactive");
        return;
    }
    // The voice takes a shared reference, so the clip stays alive until the sound ends even if the
    // caller drops its own.
    if (auto* engine = detail::AudioEngine::get()) engine->play(*this, oneShot.shared(), true, volumeScale);
}

void AudioSource::stop()
{
    if (auto* engine = detail::AudioEngine::get()) engine->stop(*this, true);
}

bool AudioSource::isPlaying() const
{
    auto* engine = detail::AudioEngine::get();
    return engine && engine->isPlaying(*this);
}

void AudioSource::reflect(Reflector<AudioSource>& r)
{
    r.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatial", &AudioSource::spatial)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .operation("play", &AudioSource::play)
        .operation("stop", &AudioSource::stop);
}

PELAGORA_COMPONENT(AudioSource);

}
