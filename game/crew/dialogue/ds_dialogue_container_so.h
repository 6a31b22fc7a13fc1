// DSDialogueContainerSO: one dialogue file, its dialogues sorted into named groups (in insertion
// order) or loose, and the name listings an authoring tool offers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/crew/dialogue/ds_dialogue_group_so.h"
#include "game/crew/dialogue/ds_dialogue_so.h"
#include "game/crew/dialogue/serializable_dictionary.h"

namespace game {

using DialogueList = std::vector<std::shared_ptr<DSDialogueSO>>;

class DSDialogueContainerSO {
public:
    std::string FileName;
    // Groups are keys by identity, as the assets they stand for.
    SerializableDictionary<std::shared_ptr<DSDialogueGroupSO>, DialogueList> DialogueGroups;
    DialogueList UngroupedDialogues;

    void Initialize(std::string fileName);

    std::vector<std::string> GetDialogueGroupNames() const;
    // A group that is not a key is a key-not-found error (std::out_of_range).
    std::vector<std::string> GetGroupedDialogueNames(const std::shared_ptr<DSDialogueGroupSO>& dialogueGroup,
                                                     bool startingDialoguesOnly) const;
    std::vector<std::string> GetUngroupedDialogueNames(bool startingDialoguesOnly) const;
};

}
