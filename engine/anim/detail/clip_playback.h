// ClipPlayback: one clip playing on an object's parts: its tracks bound to the parts, its time,
// and the pose it puts on them. Shared by the clip player and the animator.
#pragma once

#include <memory>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace pel::detail {

class ClipPlayback {
public:
    // Binds the clip's tracks to the parts under the player's object and plays from the start,
    // easing in over fadeSeconds from the pose the parts have now. One log line, naming the
    // player, for each part the object does not have (that track then does nothing).
    void start(const Component& player, std::shared_ptr<const AnimationClip> clip, float fadeSeconds);
    void stop() { running_ = false; }
    void advance(float seconds) { time_ += seconds; }
    // Puts the pose at the current time on the parts that are still there.
    void apply() const;

    const AnimationClip* clip() const { return clip_.get(); }
    float time() const { return time_; }
    // Started and not stopped, and a clip that does not loop has not reached its end.
    bool running() const { return running_ && clip_ && (clip_->loop || time_ < clip_->duration); }
    // Has played the whole clip once.
    bool playedThrough() const { return clip_ && time_ >= clip_->duration; }

private:
    struct Part {
        Ref<Transform> transform;
        // The pose it had when the clip started, eased out of during the fade.
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };

    std::shared_ptr<const AnimationClip> clip_;
    std::vector<Part> parts_;
    float time_ = 0;
    float fade_ = 0;
    bool running_ = false;
};

}
