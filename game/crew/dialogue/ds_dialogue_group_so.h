// A named group of dialogues inside a dialogue file.
#pragma once

#include <string>

namespace game {

class DSDialogueGroupSO {
public:
    std::string GroupName;

    void Initialize(std::string groupName) { GroupName = std::move(groupName); }
};

}
