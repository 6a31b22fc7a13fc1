// ClipPlayback: binding tracks to parts by path and putting the sampled pose on them.
#include "engine/anim/detail/clip_playback.h"

#include <algorithm>

#include "engine/core/log.h"

namespace pel::detail {

// Playback resolves each track of the clip to a Transform once, in start(), and apply() then
// writes the sampled keys to those transforms. parts_ runs parallel to the clip's tracks, so index
// i means the same track in both. Each part also keeps the pose it had at the start, which the
// fade blends away from.
void ClipPlayback::start(const Component& player, std::shared_ptr<const AnimationClip> clip, float fadeSeconds)
{
    clip_ = std::move(clip);
    time_ = 0;
    fade_ = fadeSeconds;
    running_ = clip_ != nullptr;
    parts_.clear();
    if (!clip_) return;
    const Transform& root = player.transform();
    for (const AnimationTrack& track : clip_->tracks) {
        Transform* part = root.find(track.path);
        if (!part) {
            logLine(player.typeName(), " on ", player.gameObject().path(), ": clip '", clip_->name, "' moves '", track.path,
                    "', which it does not have");
            // An empty entry holds the place of the missing part; without it every later track
            // would move the wrong one.
            parts_.push_back({});
            continue;
        }
        parts_.push_back({part, part->localPosition(), part->localRotation(), part->localScale()});
    }
}

void ClipPlayback::apply() const
{
    if (!clip_) return;
    float t = clip_->clipTime(time_);
    // With a fade of 0.5 s, a time of 0.2 s gives weight 0.4. A zero fade goes straight to 1,
    // avoiding a division by zero. time_ is not wrapped, so a looping clip fades in only once.
    float w = fade_ > 0 ? std::min(time_ / fade_, 1.0f) : 1.0f;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const Part& part = parts_[i];
        Transform* target = part.transform.get();
        if (!target) continue;
        const AnimationTrack& track = clip_->tracks[i];
        if (!track.position.empty()) target->setLocalPosition(glm::mix(part.position, sampleKeys(track.position, t), w));
        if (!track.rotation.empty()) {
            Quat to = sampleKeys(track.rotation, t);
            // q and -q are the same rotation, so a negative dot product flips the start to keep
            // the blend on the shorter arc.
            Quat from = glm::dot(part.rotation, to) < 0 ? -part.rotation : part.rotation;
            target->setLocalRotation(w < 1 ? glm::slerp(from, to, w) : to);
        }
        if (!track.scale.empty()) target->setLocalScale(glm::mix(part.scale, sampleKeys(track.scale, t), w));
    }
}

}
