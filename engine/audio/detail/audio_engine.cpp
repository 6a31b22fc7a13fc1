// AudioEngine: voices, listener, gain and captures, with or without a device.
#include "engine/audio/detail/audio_engine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_capture.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace pel::detail {
namespace {

// Plain flag, readable after the engine's destructor ran: clips, mixers and sources held by other
// statics may outlive the engine at program exit.
bool engineAlive = false;

// The floor applies both to the pitch sent to the device and to the silent timing in busy().
// Without it a pitch of 0 would keep a silent voice busy for good; with it a 2 s clip ends after
// 200 s.
constexpr float slowestPitch = 0.01f;

}

// The engine is built on the first call. After its destructor has run this returns null, so
// callers must test the result.
AudioEngine* AudioEngine::get()
{
    static AudioEngine engine;
    return engineAlive ? &engine : nullptr;
}

AudioEngine::AudioEngine()
{
    engineAlive = true;
    listeners_.reserve(4);
    mixers_.reserve(4);
}

AudioEngine::~AudioEngine()
{
    // Cleared before closing: releasing a voice may destroy its clip, whose destructor then gets
    // null from get() and does not call back into an engine being torn down.
    engineAlive = false;
    closeDevice();
}

bool AudioEngine::openDevice(std::string& why)
{
    closeDevice();
    device_ = OpenALDevice::open(voiceCount, why);
    // The gain may have been set while there was no device, so a new one has to be given the
    // current value.
    if (device_) device_->setGain(gain_);
    return device_ != nullptr;
}

void AudioEngine::closeDevice()
{
    // Voices go first, since OpenAL refuses to delete a buffer still attached to a source.
    // Releasing one may also destroy a clip and erase its entry from buffers_, which must not
    // happen inside the loop below.
    for (int i = 0; i < voiceCount; ++i) release(i);
    if (device_)
        for (auto& [clip, buffer] : buffers_) device_->deleteBuffer(buffer);
    buffers_.clear();
    device_.reset();
}

bool AudioEngine::busy(const Voice& voice) const
{
    if (!voice.owner) return false;
    // The index comes from the address, so the argument must be an element of voices_ and not a
    // copy.
    int index = static_cast<int>(&voice - voices_.data());
    if (device_) return device_->playing(index);
    if (!voice.oneShot && voice.owner->loop) return true;
    double elapsed = Time::unscaledTime() - voice.startedAt;
    // Without a device the clock decides: a 3 s clip at pitch 2 is over after 1.5 s. The current
    // pitch is applied to the whole elapsed time.
    return elapsed * std::max(voice.owner->pitch, slowestPitch) < voice.clip->length();
}

void AudioEngine::release(int index)
{
    Voice& voice = voices_[static_cast<std::size_t>(index)];
    if (!voice.owner) return;
    // The device stops before the clip is let go, because dropping the last reference deletes the
    // buffer being played.
    if (device_) device_->stop(index);
    voice.owner = nullptr;
    voice.clip.reset();
}

// Takes the first voice that is not busy, or else cuts the sound that started earliest among those
// that do not loop. Returns -1 when every usable voice is looping.
int AudioEngine::takeVoice()
{
    int oldest = -1;
    for (int i = 0; i < usableVoices(); ++i) {
        Voice& voice = voices_[static_cast<std::size_t>(i)];
        if (!busy(voice)) {
            release(i);
            return i;
        }
        // A one-shot may be cut even when its source is set to loop, as that setting concerns the
        // main clip only.
        bool mayCut = voice.oneShot || !voice.owner->loop;
        // With start orders 7, 3 and 5, the voice with 3 is chosen.
        if (mayCut && (oldest < 0 || voice.order < voices_[static_cast<std::size_t>(oldest)].order)) oldest = i;
    }
    if (oldest >= 0) release(oldest);
    return oldest;
}

// Computed afresh from the owner at each start and update, which is how changes to a source reach
// sounds already playing. The voice must have an owner.
VoiceSettings AudioEngine::settingsOf(const Voice& voice) const
{
    const AudioSource& source = *voice.owner;
    VoiceSettings s;
    s.gain = source.volume * voice.volumeScale;
    s.pitch = std::max(source.pitch, slowestPitch);
    s.loop = !voice.oneShot && source.loop;
    s.spatial = source.spatial;
    s.position = source.transform().position();
    s.minDistance = source.minDistance;
    s.maxDistance = source.maxDistance;
    return s;
}

// Call only with a device open. The buffer is made on first use and shared by later plays of the
// same clip.
unsigned AudioEngine::bufferFor(const AudioClip& clip)
{
    auto it = buffers_.find(&clip);
    if (it != buffers_.end()) return it->second;
    unsigned buffer = device_->createBuffer(clip);
    buffers_.emplace(&clip, buffer);
    return buffer;
}

void AudioEngine::play(const AudioSource& owner, std::shared_ptr<const AudioClip> clip, bool oneShot, float volumeScale)
{
    // Ending the old main clip before looking for a voice frees its own for reuse, so a restart
    // does not cut another sound.
    if (!oneShot) stop(owner, false);
    int index = takeVoice();
    if (index < 0) {
        logLine("audio: all ", usableVoices(), " voices are playing loops; '", clip->name(), "' is not played");
        return;
    }
    Voice& voice = voices_[static_cast<std::size_t>(index)];
    voice.owner = &owner;
    voice.clip = std::move(clip);
    voice.oneShot = oneShot;
    voice.volumeScale = volumeScale;
    voice.startedAt = Time::unscaledTime();
    voice.order = ++started_;
    VoiceSettings settings = settingsOf(voice);
    if (device_) device_->start(index, bufferFor(*voice.clip), settings);
    // Runs with or without a device, but not for a sound refused above for want of a voice. The
    // recorded gain leaves out the listener's and mixers' master gain.
    for (AudioCapture* capture : captures_) capture->record({voice.clip->name(), settings.gain, oneShot, settings.position});
}

void AudioEngine::stop(const AudioSource& owner, bool all)
{
    for (int i = 0; i < voiceCount; ++i) {
        const Voice& voice = voices_[static_cast<std::size_t>(i)];
        if (voice.owner == &owner && (all || !voice.oneShot)) release(i);
    }
}

bool AudioEngine::isPlaying(const AudioSource& owner) const
{
    // A finished voice keeps its owner until the next update(), so the owner alone does not show
    // that it is playing.
    for (const Voice& voice : voices_)
        if (voice.owner == &owner && busy(voice)) return true;
    return false;
}

int AudioEngine::playingCount() const
{
    int count = 0;
    for (const Voice& voice : voices_) count += busy(voice) ? 1 : 0;
    return count;
}

void AudioEngine::update()
{
    if (device_ && !listeners_.empty()) {
        // The last entry is the listener enabled most recently; when it leaves, the one before it
        // takes over.
        const Transform& t = listeners_.back()->transform();
        device_->setListener(t.position(), t.forward(), t.up());
    }
    for (int i = 0; i < voiceCount; ++i) {
        const Voice& voice = voices_[static_cast<std::size_t>(i)];
        if (!voice.owner) continue;
        if (!busy(voice)) {
            // Frees the finished voice's reference to its clip, which may destroy the clip.
            release(i);
            continue;
        }
        if (device_) device_->update(i, settingsOf(voice));
    }
}

void AudioEngine::listenerEnabled(const AudioListener& listener)
{
    // Removing it first moves a listener that is already listed to the end and prevents
    // duplicates.
    listenerDisabled(listener);
    listeners_.push_back(&listener);
}

void AudioEngine::listenerDisabled(const AudioListener& listener) { std::erase(listeners_, &listener); }

void AudioEngine::setListenerVolume(float volume)
{
    // NaN fails the comparison and becomes 0, as negative values do.
    listenerVolume_ = volume > 0 ? volume : 0;
    refreshGain();
}

void AudioEngine::mixerAdded(const AudioMixer& mixer)
{
    mixers_.push_back(&mixer);
    refreshGain();
}

void AudioEngine::mixerRemoved(const AudioMixer& mixer)
{
    // The mixer is being destroyed, so it must be off the list before refreshGain() reads the
    // gains of those listed.
    std::erase(mixers_, &mixer);
    refreshGain();
}

void AudioEngine::refreshGain()
{
    // Starts over from the listener's volume each time: 0.5 with mixers at 0.5 and 0.8 gives 0.2.
    gain_ = listenerVolume_;
    for (const AudioMixer* mixer : mixers_) gain_ *= mixer->masterGain();
    if (device_) device_->setGain(gain_);
}

void AudioEngine::captureRemoved(AudioCapture& capture) { std::erase(captures_, &capture); }

void AudioEngine::clipDestroyed(const AudioClip& clip)
{
    // A clip that was never played on a device has no buffer and needs nothing more.
    auto it = buffers_.find(&clip);
    if (it == buffers_.end()) return;
    // Voices hold their clip, so no voice plays a clip that is going away.
    if (device_) device_->deleteBuffer(it->second);
    // Buffers are keyed by address, so an entry left behind could hand a deleted buffer to a new
    // clip allocated at the same place.
    buffers_.erase(it);
}

}
