// bottleGetterController: the hand-over point on the crane operator (the technician in yellow). It
// takes the crane's Niskin bottles once the rosette is filled and back on deck, counts them, thanks
// the player in its instruction line, and opens the lab button when enough are in.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/crew/npc_controller_scorpion_worker.h"

namespace game {

class bottleGetterController : public pel::Behaviour {
public:
    // The crane, carrying old_working_scorpmov.
    pel::Ref<pel::GameObject> rosette;
    pel::Ref<pel::GameObject> BioManager;
    pel::Ref<pel::ui::TextLabel> rosetteInstructions;
    int rosettesCollected = 0;
    int maxRosetteCollect = 0;
    // A bottle in the crew member's hand, shown briefly after each hand-over; may be absent.
    pel::Ref<pel::GameObject> bottle_reference;
    pel::Ref<NPC_Controller_ScorpionWorker> npc_dialogue_controller;
    float bottleHoldTime = 3;
    pel::Ref<pel::ui::Button> goToLabBut;
    pel::Ref<pel::Animator> animator;

    void start() override;
    void onTriggerEnter(pel::GameObject& other) override;

    // The lab button: the lab transfer once the rosette is back and every bottle is in.
    void teleportLab();

    static void reflect(pel::Reflector<bottleGetterController>& r);

private:
    bool rosetteReady() const;
    pel::Routine thebitflipper9000();
    pel::Routine showBottleBriefly();
    pel::Routine enableMasterSwitchDelay(float seconds);
    pel::Routine thebit();
};

}
