// Dialogue files (assets/dialogue/*.json): one DSDialogueContainerSO each. A choice names the
// dialogue it leads to; names are unique in a file. Loops are allowed while the conversation can
// still end somewhere (a dialogue without choices or a choice leading nowhere); a loop it cannot
// leave is reported like a reference to a dialogue the file does not hold.
//
//   {"type": "DSDialogueContainerSO", "FileName": "...",
//    "DialogueGroups": [{"GroupName": "...", "Dialogues": [DIALOGUE...]}],
//    "UngroupedDialogues": [DIALOGUE...]}
//   DIALOGUE: {"DialogueName": "...", "Text": "...", "DialogueType": "SingleChoice"|"MultipleChoice",
//              "IsStartingDialogue": false, "Choices": [{"Text": "...", "NextDialogue": "name"|null}]}
//
// As assets: "dialogue/x.json" is the container, "dialogue/x.json#Name" one of its groups
// (DSDialogueGroupSO) or dialogues (DSDialogueSO).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/crew/dialogue/ds_dialogue_container_so.h"

namespace game {

struct DialogueFile {
    // Null when the file could not be read or has the wrong shape.
    std::shared_ptr<DSDialogueContainerSO> container;
    // One line each, naming the file and the dialogue or field.
    std::vector<std::string> problems;
};

DialogueFile readDialogueFile(const std::string& path);

// The authoring listing: the file name, each group with its dialogue names, then the ungrouped
// ones; starting dialogues are marked with '*'.
std::string dialogueListing(const DSDialogueContainerSO& container);

}
