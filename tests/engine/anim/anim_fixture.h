// Test support for the animation tests: a throwaway assets folder with clips written from the test,
// and a figure whose parts are the children Body, Head, LeftArm and RightArm.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "support/frame_runner.h"
#include "support/temp_assets.h"

namespace pel::test {

// {"type": "AnimationClip", "duration": ..., "loop": ..., "tracks": [tracks]}
inline std::string clipJson(float duration, bool loop, const std::string& tracks)
{
    return R"({"type": "AnimationClip", "duration": )" + std::to_string(duration) + R"(, "loop": )" +
           (loop ? "true" : "false") + R"(, "tracks": [)" + tracks + "]}";
}

class FigureScene {
public:
    FigureScene()
        : figure(scene->createObject("Crew")),
          body(scene->createObject("Body", &figure)),
          head(scene->createObject("Head", &figure)),
          leftArm(scene->createObject("LeftArm", &figure)),
          rightArm(scene->createObject("RightArm", &figure))
    {
    }

    TempAssets assets;
    TestScene scene;
    GameObject& figure;
    GameObject& body;
    GameObject& head;
    GameObject& leftArm;
    GameObject& rightArm;
};

}
