// AudioCapture: joins and leaves the engine's list of recorders.
#include "engine/audio/audio_capture.h"

#include "engine/audio/detail/audio_engine.h"

namespace pel {

AudioCapture::AudioCapture()
{
    if (auto* engine = detail::AudioEngine::get()) engine->captureAdded(*this);
}

AudioCapture::~AudioCapture()
{
    if (auto* engine = detail::AudioEngine::get()) engine->captureRemoved(*this);
}

}
