// AutomationProbe: a test-scene object that mirrors what automation scripts need to check about
// another object and that no reflected field holds: its world and local pose, its parent, its
// distance to a reference object, whether its UI graphic is shown, the desktop player's state and
// the game clock. Values are rounded (to `decimals` places) so that scripts compare them exactly.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class AutomationProbe : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> target;
    // Optional: the object that `distance` is measured to.
    pel::Ref<pel::GameObject> reference;
    int decimals = 2;

    // Mirrored after every frame's updates.
    pel::Vec3 position{0, 0, 0};
    pel::Vec3 eulerAngles{0, 0, 0};
    pel::Vec3 localPosition{0, 0, 0};
    pel::Vec3 localEulerAngles{0, 0, 0};
    // x, y, z, w.
    pel::Vec4 localRotation{0, 0, 0, 1};
    pel::Ref<pel::GameObject> parent;
    float distance = 0;
    // The first UI graphic on the target is drawn.
    bool shown = false;
    // The name of the active state of a Web_PlayerManager on the target ("Playing", "UIBrowsing",
    // "Chatting", "Pause"), or empty.
    std::string playerState;
    // Scaled seconds since the start, and the time scale.
    double gameTime = 0;
    float timeScale = 1;

    void start() override { refresh(); }
    void lateUpdate() override { refresh(); }
    void refresh();

    static void reflect(pel::Reflector<AutomationProbe>& r);
};

}
