// DSDialogueContainerSO: initialising and the name listings.
#include "game/crew/dialogue/ds_dialogue_container_so.h"

namespace game {

namespace {

// Fills and empties the container and lists the names of its groups and dialogues. Both dialogue
// listings go through one filter, which keeps stored order and repeated names and returns copies
// that later changes do not touch.
std::vector<std::string> dialogueNames(const DialogueList& dialogues, bool startingDialoguesOnly)
{
    std::vector<std::string> names;
    for (const auto& dialogue : dialogues)
        if (!startingDialoguesOnly || dialogue->IsStartingDialogue) names.push_back(dialogue->DialogueName);
    return names;
}

}

// Drops the groups and loose dialogues held so far, so it has to run before the container is
// filled, as the file reader does.
void DSDialogueContainerSO::Initialize(std::string fileName)
{
    FileName = std::move(fileName);
    DialogueGroups = {};
    UngroupedDialogues = {};
}

std::vector<std::string> DSDialogueContainerSO::GetDialogueGroupNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : DialogueGroups) names.push_back(entry.Key->GroupName);
    return names;
}

std::vector<std::string> DSDialogueContainerSO::GetGroupedDialogueNames(const std::shared_ptr<DSDialogueGroupSO>& dialogueGroup,
                                                                        bool startingDialoguesOnly) const
{
    // The indexer throws for a group that is not a key, and a null pointer gets no special
    // treatment.
    return dialogueNames(DialogueGroups[dialogueGroup], startingDialoguesOnly);
}

std::vector<std::string> DSDialogueContainerSO::GetUngroupedDialogueNames(bool startingDialoguesOnly) const
{
    return dialogueNames(UngroupedDialogues, startingDialoguesOnly);
}

}
