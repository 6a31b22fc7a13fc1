// AudioClip: samples in memory, and the loader that reads them from WAV files.
#include "engine/audio/audio_clip.h"

#include <memory>

#include "engine/audio/detail/audio_engine.h"
#include "engine/audio/detail/wav_reader.h"
#include "engine/scene/asset.h"

namespace pel {
namespace {

// WAV files become shared AudioClips through a loader that is registered with the asset library
// during static initialization. Errors from the reader are rethrown as AssetError with the clip's
// name. When a clip dies, its destructor tells the audio engine to drop the device buffer made
// from it.
std::shared_ptr<AudioClip> loadClip(const std::string& name, const std::string& path)
{
    try {
        detail::WavData wav = detail::readWavFile(path);
        return std::make_shared<AudioClip>(name, wav.sampleRate, wav.channels, std::move(wav.samples));
    } catch (const detail::WavError& e) {
        throw AssetError(std::string("audio clip '") + name + "': " + e.what());
    }
}

[[maybe_unused]] const bool registered = [] {
    AssetLibrary::registerLoader<AudioClip>(loadClip);
    return true;
}();

}

// A rate of 0 or less becomes 1 and any channel count but 2 becomes 1, so frames() and length()
// never divide by zero.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 1), channels_(channels == 2 ? 2 : 1),
      samples_(std::move(samples))
{
}

AudioClip::~AudioClip()
{
    if (auto* engine = detail::AudioEngine::get()) engine->clipDestroyed(*this);
}

}
