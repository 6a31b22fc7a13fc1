// Animation: the clip player. Plays one of its clips by name on the object's parts, advancing with
// the scaled frame time; the default clip starts by itself when the object is enabled.
#pragma once

#include <string_view>

#include "engine/anim/animation_clip.h"
#include "engine/anim/detail/clip_playback.h"
#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/scene/asset.h"
#include "engine/scene/reflection.h"

namespace pel {

class Animation : public Behaviour {
public:
    // The default clip; it need not be in clips.
    Asset<AnimationClip> clip;
    List<Asset<AnimationClip>> clips;
    bool playAutomatically = true;
    // A newly played clip eases in over this long from the pose the parts had (0: at once).
    float fadeSeconds = 0.2f;

    void onEnable() override;
    void update() override;

    // Plays the clip of that name from its start. An unknown name logs one line and changes nothing.
    bool play(std::string_view name);
    // Plays the default clip.
    bool play();
    void stop();
    bool isPlaying() const { return playback_.running(); }
    bool isPlaying(std::string_view name) const;
    // The clip last played (still playing or not), or null.
    const AnimationClip* currentClip() const { return playback_.clip(); }
    float time() const { return playback_.time(); }

    static void reflect(Reflector<Animation>& r);

private:
    detail::ClipPlayback playback_;
};

}
