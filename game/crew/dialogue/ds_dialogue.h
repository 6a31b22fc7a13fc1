// DSDialogue: names one dialogue of a dialogue file for its object (from a group or the loose
// ones); it has no operations of its own.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "game/crew/dialogue/ds_dialogue_container_so.h"

namespace game {

class DSDialogue : public pel::Behaviour {
public:
    pel::Asset<DSDialogueContainerSO> dialogueContainer;
    // "dialogue/FILE.json#GroupName" and "dialogue/FILE.json#DialogueName".
    pel::Asset<DSDialogueGroupSO> dialogueGroup;
    pel::Asset<DSDialogueSO> dialogue;
    // The dialogue is taken from a group.
    bool groupedDialogues = false;
    // Only starting dialogues are offered for selection.
    bool startingDialoguesOnly = false;
    int selectedDialogueGroupIndex = 0;
    int selectedDialogueIndex = 0;

    static void reflect(pel::Reflector<DSDialogue>& r);
};

}
