// Teleport: the lobby's guided tour. Each press of the tour panel's button moves both player rigs
// to the next stop and shows its text; the press after the last stop ends the tour at stop 0,
// unlocks the crate task's button and, for a new player, stores progress level 1. At each stop the
// view turns to the stop's facing and the panel floats ahead of the player, facing them.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/reflection.h"
#include "engine/ui/button.h"

namespace game {

class Teleport : public pel::Behaviour {
public:
    pel::List<pel::Ref<pel::Transform>> targetTransforms;
    pel::Ref<pel::GameObject> player;
    pel::Ref<pel::CharacterController> webPlayer;
    pel::Ref<pel::CharacterController> characterController;
    pel::Ref<pel::Transform> cameraTransform;
    pel::Ref<pel::GameObject> teleportPanel;
    pel::List<pel::Ref<pel::GameObject>> texts;
    bool inTutorial = false;
    pel::Ref<pel::ui::Button> secureCrate;
    // Where the tour panel floats from each stop, in the stop's heading (x right, y up, z ahead),
    // and how far its top leans away from the player, in degrees, so that it faces the eyes.
    pel::Vec3 panelOffset{0, 1, 2};
    float panelTilt = 0;
    // The next stop; one value for the whole program, set to 0 at every lobby start.
    static inline int currentIndex = 0;

    void start() override;
    void update() override;

    void TeleportOnClick();
    void TeleportOnClickVR();
    void Reset();

    static void reflect(pel::Reflector<Teleport>& r);

private:
    void moveToStop(int stop);
    void placePanel(const pel::Transform& stop);
    int stopCount() const { return targetTransforms.count(); }
};

}
