// One authored dialogue: its name, the line spoken, single or multiple choice, whether it may
// open a conversation, and its choices, each naming the dialogue it leads to.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/field_types.h"

namespace game {

enum class DSDialogueType { SingleChoice = 0, MultipleChoice = 1 };

class DSDialogueSO;

struct DSDialogueChoiceData {
    std::string Text;
    // May be empty (the choice ends the conversation). The dialogue file owns its dialogues.
    std::weak_ptr<DSDialogueSO> NextDialogue;
};

class DSDialogueSO {
public:
    std::string DialogueName;
    std::string Text;
    std::vector<DSDialogueChoiceData> Choices;
    DSDialogueType DialogueType = DSDialogueType::SingleChoice;
    bool IsStartingDialogue = false;

    void Initialize(std::string dialogueName, std::string text, std::vector<DSDialogueChoiceData> choices,
                    DSDialogueType dialogueType, bool isStartingDialogue)
    {
        DialogueName = std::move(dialogueName);
        Text = std::move(text);
        Choices = std::move(choices);
        DialogueType = dialogueType;
        IsStartingDialogue = isStartingDialogue;
    }
};

}

namespace pel {
template <>
struct EnumNames<game::DSDialogueType> {
    static constexpr std::array names{"SingleChoice", "MultipleChoice"};
};
}
