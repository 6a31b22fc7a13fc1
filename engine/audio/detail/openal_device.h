// OpenALDevice: the only code that calls OpenAL: the device and context, a fixed set of sources,
// clip buffers, and the listener. The audio engine runs without one when there is no device.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace pel {
class AudioClip;
}

namespace pel::detail {

// How one voice should sound now.
struct VoiceSettings {
    float gain = 1;
    float pitch = 1;
    bool loop = false;
    bool spatial = false;
    Vec3 position{0, 0, 0};
    float minDistance = 1;
    float maxDistance = 500;
};

class OpenALDevice {
public:
    // The default output device with up to `sources` sources; null when there is none (why says so).
    static std::unique_ptr<OpenALDevice> open(int sources, std::string& why);
    ~OpenALDevice();
    OpenALDevice(const OpenALDevice&) = delete;
    OpenALDevice& operator=(const OpenALDevice&) = delete;

    const std::string& name() const { return name_; }
    int sourceCount() const { return static_cast<int>(sources_.size()); }

    unsigned createBuffer(const AudioClip& clip);
    void deleteBuffer(unsigned buffer);

    void start(int source, unsigned buffer, const VoiceSettings& settings);
    void update(int source, const VoiceSettings& settings);
    void stop(int source);
    bool playing(int source) const;

    // World pose (x right, y up, z forward); OpenAL's frame has z the other way.
    void setListener(const Vec3& position, const Vec3& forward, const Vec3& up);
    void setGain(float gain);

private:
    OpenALDevice() = default;

    void* device_ = nullptr;
    void* context_ = nullptr;
    std::string name_;
    std::vector<unsigned> sources_;
};

}
