// samplesCollected and samplesCollected2: two simpler counters of handed-over bottles, each with a
// crane tutorial told line by line. The first counts anything that enters its volume and moves the
// player to the lab when its crew member is talked to; the second takes only the crane's bottles.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "engine/ui/text.h"

namespace game {

class samplesCollected : public pel::Behaviour {
public:
    // The crane, carrying old_working_scorpmov.
    pel::Ref<pel::GameObject> rosette;
    pel::Ref<pel::GameObject> BioManager;
    pel::Ref<pel::ui::TextLabel> rosetteInstructions;
    int rosettesCollected = 0;
    int maxRosetteCollect = 0;

    void onTriggerEnter(pel::GameObject& other) override;

    void teleportLab();
    void incrementRosette(pel::GameObject* collider);
    void controlsDialogue();

    static void reflect(pel::Reflector<samplesCollected>& r);

private:
    pel::Routine bruh();
};

class samplesCollected2 : public pel::Behaviour {
public:
    // The crane, carrying ScorpionMovement.
    pel::Ref<pel::GameObject> rosette;
    pel::Ref<pel::GameObject> BioManager;
    pel::Ref<pel::ui::TextLabel> rosetteInstructions;
    int rosettesCollected = 0;
    int maxRosetteCollect = 0;

    void onTriggerEnter(pel::GameObject& other) override;

    void teleportLab();
    void controlsDialogue();

    static void reflect(pel::Reflector<samplesCollected2>& r);

private:
    bool rosetteReady() const;
    pel::Routine bruh();
};

}
