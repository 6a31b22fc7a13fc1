// OpenALDevice: device, context, sources, buffers and listener through OpenAL Soft.
#include "engine/audio/detail/openal_device.h"

#include <al.h>
#include <alc.h>

#include "engine/audio/audio_clip.h"

namespace pel::detail {
namespace {

// Opens the output device and plays clip buffers through a fixed set of sources. open returns a
// device whose context is current, which the AL calls in the other methods rely on, or undoes its
// steps and returns null. Callers name a source by its index in sources_, which stays the same
// from open to destruction. start and update both push a full set of settings through
// applySettings. Buffer ids are handed to the caller and not recorded here, so the destructor
// frees the sources but no buffers.
ALCdevice* asDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* asContext(void* p) { return static_cast<ALCcontext*>(p); }

// The world is left-handed (z forward), OpenAL's frame right-handed: flip z.
Vec3 toAl(const Vec3& v) { return {v.x, v.y, -v.z}; }

// Both branches write the relative flag, position and rolloff, so a source that last played a
// spatial sound keeps none of that when reused for a flat one.
void applySettings(ALuint source, const VoiceSettings& s)
{
    // OpenAL rejects a negative gain and would keep the previous one, so it is clamped to silence.
    alSourcef(source, AL_GAIN, s.gain < 0 ? 0 : s.gain);
    alSourcef(source, AL_PITCH, s.pitch);
    alSourcei(source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    if (s.spatial) {
        Vec3 p = toAl(s.position);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(source, AL_POSITION, p.x, p.y, p.z);
        // Under the clamped inverse model a minDistance of 1 gives full gain up to distance 1 and
        // 1/4 at distance 4; past maxDistance the gain stops falling.
        alSourcef(source, AL_REFERENCE_DISTANCE, s.minDistance);
        alSourcef(source, AL_MAX_DISTANCE, s.maxDistance);
        alSourcef(source, AL_ROLLOFF_FACTOR, 1);
    } else {
        // A relative position of zero is the listener's own place, so the sound ignores where the
        // listener goes.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    }
}

}

std::unique_ptr<OpenALDevice> OpenALDevice::open(int sources, std::string& why)
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "no audio output device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        // The context may exist and still have failed to become current; it must go before its
        // device is closed.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        why = "the audio device would not take a context";
        return nullptr;
    }
    std::unique_ptr<OpenALDevice> out(new OpenALDevice());
    out->device_ = device;
    out->context_ = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    out->name_ = name ? name : "OpenAL";
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // A device may offer fewer sources than asked for; take what it gives.
    for (int i = 0; i < sources; ++i) {
        ALuint source = 0;
        // Clears any older error, so the check below speaks only for this alGenSources. If 64 are
        // asked for and the 33rd fails, sourceCount() is 32.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        out->sources_.push_back(source);
    }
    return out;
}

OpenALDevice::~OpenALDevice()
{
    for (ALuint source : sources_) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
    }
    if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    // A context must not be current when it is destroyed, and the device closes only after its
    // context is gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(asContext(context_));
    alcCloseDevice(asDevice(device_));
}

unsigned OpenALDevice::createBuffer(const AudioClip& clip)
{
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const auto& samples = clip.samples();
    alBufferData(buffer, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(samples[0])), clip.sampleRate());
    return buffer;
}

void OpenALDevice::deleteBuffer(unsigned buffer)
{
    ALuint b = buffer;
    alDeleteBuffers(1, &b);
}

void OpenALDevice::start(int source, unsigned buffer, const VoiceSettings& settings)
{
    ALuint s = sources_[static_cast<std::size_t>(source)];
    // OpenAL refuses a new buffer on a playing source, so the stop has to come first.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    applySettings(s, settings);
    alSourcePlay(s);
}

void OpenALDevice::update(int source, const VoiceSettings& settings)
{
    applySettings(sources_[static_cast<std::size_t>(source)], settings);
}

void OpenALDevice::stop(int source)
{
    ALuint s = sources_[static_cast<std::size_t>(source)];
    alSourceStop(s);
    // Detaching lets deleteBuffer succeed later: OpenAL will not delete a buffer still attached to
    // a source.
    alSourcei(s, AL_BUFFER, 0);
}

bool OpenALDevice::playing(int source) const
{
    // Stays at stopped if the query fails; a paused or never started source also counts as not
    // playing.
    ALint state = AL_STOPPED;
    alGetSourcei(sources_[static_cast<std::size_t>(source)], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenALDevice::setListener(const Vec3& position, const Vec3& forward, const Vec3& up)
{
    Vec3 p = toAl(position), f = toAl(forward), u = toAl(up);
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    // OpenAL expects the forward vector first, then up.
    const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenALDevice::setGain(float gain) { alListenerf(AL_GAIN, gain); }

}
