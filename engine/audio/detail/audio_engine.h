// AudioEngine: the program's one audio state: a fixed pool of voices that sources play through,
// the listener, the mixers and the master gain, the captures, and the device when there is one.
// Without a device every step runs the same and only the OpenAL calls are left out.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/detail/openal_device.h"

namespace pel {
class AudioCapture;
class AudioClip;
class AudioListener;
class AudioMixer;
class AudioSource;
}

namespace pel::detail {

class AudioEngine {
public:
    static constexpr int voiceCount = 64;

    // The engine, or null once it has been torn down at program exit.
    static AudioEngine* get();

    AudioEngine();
    ~AudioEngine();

    // Opens the default device; false (and silent) when there is none, with the reason in why.
    bool openDevice(std::string& why);
    void closeDevice();
    bool hasDevice() const { return device_ != nullptr; }
    std::string deviceName() const { return device_ ? device_->name() : "none"; }

    void play(const AudioSource& owner, std::shared_ptr<const AudioClip> clip, bool oneShot, float volumeScale);
    // Stops the owner's main clip, or (all) its one-shots too.
    void stop(const AudioSource& owner, bool all);
    bool isPlaying(const AudioSource& owner) const;
    int playingCount() const;
    // Once a frame: the listener's pose, the voices' positions and volumes, finished voices freed.
    void update();

    void listenerEnabled(const AudioListener& listener);
    void listenerDisabled(const AudioListener& listener);
    void setListenerVolume(float volume);
    float listenerVolume() const { return listenerVolume_; }

    void mixerAdded(const AudioMixer& mixer);
    void mixerRemoved(const AudioMixer& mixer);
    void mixerChanged() { refreshGain(); }
    float gain() const { return gain_; }

    void captureAdded(AudioCapture& capture) { captures_.push_back(&capture); }
    void captureRemoved(AudioCapture& capture);

    void clipDestroyed(const AudioClip& clip);

private:
    struct Voice {
        // Null when the voice is free.
        const AudioSource* owner = nullptr;
        std::shared_ptr<const AudioClip> clip;
        bool oneShot = false;
        float volumeScale = 1;
        double startedAt = 0;
        std::uint64_t order = 0;
    };

    bool busy(const Voice& voice) const;
    void release(int index);
    // A free voice, or the one playing longest that may be cut short; -1 when every voice loops.
    int takeVoice();
    VoiceSettings settingsOf(const Voice& voice) const;
    unsigned bufferFor(const AudioClip& clip);
    void refreshGain();
    int usableVoices() const { return device_ ? device_->sourceCount() : voiceCount; }

    std::unique_ptr<OpenALDevice> device_;
    std::array<Voice, voiceCount> voices_;
    std::uint64_t started_ = 0;
    std::unordered_map<const AudioClip*, unsigned> buffers_;
    std::vector<const AudioListener*> listeners_;
    std::vector<const AudioMixer*> mixers_;
    std::vector<AudioCapture*> captures_;
    float listenerVolume_ = 1;
    float gain_ = 1;
};

}
