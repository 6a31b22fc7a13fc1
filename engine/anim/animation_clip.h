// AnimationClip: keyframed local position, rotation and scale of an object's parts, read from
// assets/anim/*.json and sampled with straight lines between keys (rotations by slerp).
//
// {"type": "AnimationClip", "about": "free text", "duration": 2.4, "loop": true,
//  "tracks": [{"path": "RightArm", "rotation": [[0, 0, 0, 0], [0.6, -35, 0, 8]],
//              "position": [[t, x, y, z]...], "scale": [[t, x, y, z]...]}]}
// A track's path is relative to the animated object ("" or "." is the object itself, "Body/Head" a
// grandchild); rotation keys are Euler degrees. A channel without keys is left alone. The clip's name,
// used to play it, is its file name without the extension ("anim/crew/talk.json" is "talk").
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace pel {

struct VectorKey {
    float time = 0;
    Vec3 value{0, 0, 0};
};

struct RotationKey {
    float time = 0;
    Quat value{1, 0, 0, 0};
};

struct AnimationTrack {
    std::string path;
    std::vector<VectorKey> position;
    std::vector<RotationKey> rotation;
    std::vector<VectorKey> scale;
};

struct AnimationClip {
    std::string name;
    float duration = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    // Where in the clip a playing time falls: wrapped when looping, held at the end otherwise.
    float clipTime(float playingTime) const;
};

// Before the first key the first value holds, after the last the last.
Vec3 sampleKeys(const std::vector<VectorKey>& keys, float time);
Quat sampleKeys(const std::vector<RotationKey>& keys, float time);

}
