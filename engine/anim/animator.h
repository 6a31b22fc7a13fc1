// Animator: runs an AnimatorController on its object: named boolean parameters choose the state,
// and the state's clip plays on the object's parts (switching states restarts the new clip).
#pragma once

#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/detail/clip_playback.h"
#include "engine/core/behaviour.h"
#include "engine/scene/asset.h"
#include "engine/scene/reflection.h"

namespace pel {

class Animator : public Behaviour {
public:
    Asset<AnimatorController> controller;
    // A new state's clip eases in over this long from the pose the parts had (0: at once).
    float fadeSeconds = 0.2f;

    void awake() override;
    void update() override;

    // An unknown name logs one line and changes nothing; getBool then reads false.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;

    // The state it is in (empty without a controller).
    std::string_view currentState() const;
    // Starts the controller again from its first state with the parameters' starting values.
    void rebind();

    static void reflect(Reflector<Animator>& r);

private:
    void enter(int state);
    // The parameter's index, or -1 after one log line.
    int findParameter(std::string_view name) const;

    const AnimatorController* bound_ = nullptr;
    std::vector<bool> values_;
    int state_ = -1;
    detail::ClipPlayback playback_;
};

}
