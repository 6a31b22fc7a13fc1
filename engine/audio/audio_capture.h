// AudioCapture: while one lives, every sound started anywhere is recorded, with or without an audio
// device, so tests and scripts can see what was played.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace pel {

struct PlayedSound {
    std::string clip;  // the clip's asset name
    // The source's volume, times the one-shot's volume scale.
    float volume = 1;
    bool oneShot = false;
    // The source's world position when it started.
    Vec3 position{0, 0, 0};
};

class AudioCapture {
public:
    AudioCapture();
    ~AudioCapture();
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    const std::vector<PlayedSound>& played() const { return played_; }
    void clear() { played_.clear(); }
    void record(const PlayedSound& sound) { played_.push_back(sound); }

private:
    std::vector<PlayedSound> played_;
};

}
