// AudioClip: a sound's 16-bit samples (mono or stereo), loaded by name from a WAV file under assets/
// ("sounds/success_chime.wav"). Loading needs no audio device; the device gets the samples when the
// clip is first played.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pel {

class AudioClip {
public:
    // samples: interleaved frames (left, right, left... for stereo).
    AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The asset name it was loaded under.
    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    // Seconds at normal pitch.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<std::int16_t> samples_;
};

}
