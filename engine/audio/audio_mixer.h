// AudioMixer: the game's mixer, an asset (assets/audio/*.json) whose exposed parameters are levels in
// decibels. A parameter that controls the master sets the master gain to 10^(dB / 20), which scales
// everything the program plays (with the listener's master volume).
//
// {"type": "AudioMixer", "about": "free text",
//  "exposed": [{"name": "MasterVol", "controls": "master", "default": 0}]}
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pel {

class AudioMixer {
public:
    struct Parameter {
        std::string name;
        float decibels = 0;
    };

    explicit AudioMixer(std::string name, std::vector<Parameter> exposed);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    const std::string& name() const { return name_; }
    // False, after one log line, for a name it does not expose or a value that is not a level
    // (NaN, +infinity). -infinity dB is silence.
    bool setFloat(std::string_view parameter, float decibels);
    // False, after one log line, for a name it does not expose.
    bool getFloat(std::string_view parameter, float& decibels) const;
    // The product of 10^(dB / 20) over its parameters.
    float masterGain() const { return masterGain_; }

private:
    // -1, after one log line, for a name it does not expose.
    int indexOf(std::string_view parameter) const;

    std::string name_;
    std::vector<Parameter> exposed_;
    float masterGain_ = 1;
};

}
