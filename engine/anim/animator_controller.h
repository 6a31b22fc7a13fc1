// AnimatorController: the states of an animator (each plays a clip), its boolean parameters and the
// transitions they choose, read from assets/anim/*.json.
//
// {"type": "AnimatorController", "about": "free text",
//  "parameters": {"isTalking": false, "turn": false},            name: starting value
//  "states": [{"name": "idle", "clip": "anim/crew/standing_idle_fixed.json"}, ...],   the first is where it starts
//  "transitions": [{"from": "idle", "to": "talk", "when": {"isTalking": true}},
//                  {"from": "turn", "to": "idle", "when": {"turn": false}, "atEnd": true}]}
// A transition fires when every parameter in "when" has its value (and, with "atEnd", once the
// state's clip has played through); the first in file order that fits wins, one per frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/scene/asset.h"

namespace pel {

struct AnimatorParameter {
    std::string name;
    bool initial = false;
};

struct AnimatorState {
    std::string name;
    Asset<AnimationClip> clip;
};

struct AnimatorCondition {
    int parameter = 0;
    bool value = true;
};

struct AnimatorTransition {
    int from = 0;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool atEnd = false;
};

struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    // -1 when there is none of that name.
    int parameterIndex(std::string_view name) const;
    int stateIndex(std::string_view name) const;
};

}
