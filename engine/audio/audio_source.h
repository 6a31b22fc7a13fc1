// AudioSource: plays clips from its object: the main clip (from the start, looping or not) and any
// number of one-shots over it. In 3D it sounds from its transform's position, fading with distance
// between minDistance and maxDistance. Deactivating the object stops it; a playOnAwake source
// starts again from the beginning when its object is activated again.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/scene/asset.h"
#include "engine/scene/reflection.h"

namespace pel {

class AudioSource : public Behaviour {
public:
    Asset<AudioClip> clip;
    // 0 to 1; changes reach sounds that are playing.
    float volume = 1;
    // Playback speed; values at or below 0 play at the slowest rate, 0.01.
    float pitch = 1;
    bool loop = false;
    // Play the clip when the object becomes active (at scene start and on each re-activation).
    bool playOnAwake = true;
    // False: heard the same wherever the listener is (ambience, interface sounds). Only mono clips
    // are placed; stereo ones play unplaced.
    bool spatial = false;
    // Full volume within minDistance; quieter with distance up to maxDistance, then no quieter.
    float minDistance = 1;
    float maxDistance = 500;

    ~AudioSource() override;
    void onEnable() override;
    void onDisable() override;

    // The main clip from its start (a clip already playing starts over).
    void play();
    // The clip once at volume × volumeScale, over whatever plays; stop() ends it too.
    void playOneShot(const Asset<AudioClip>& oneShot, float volumeScale = 1);
    void stop();
    // The main clip or a one-shot is playing.
    bool isPlaying() const;

    static void reflect(Reflector<AudioSource>& r);
};

}
