// AudioOutput: what the program's sound goes to: an OpenAL device, or nothing (headless, or no
// device), where the same code runs silently.
#pragma once

#include <string>

namespace pel {

class AudioOutput {
public:
    static bool hasDevice();
    // The device's name, or "none".
    static std::string deviceName();
    // The gain on everything played: the listener's master volume times every mixer's master gain.
    static float gain();
    // Sounds playing now (main clips and one-shots).
    static int playingCount();
};

}
