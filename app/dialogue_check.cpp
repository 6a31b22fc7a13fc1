// The dialogue file check: the game's own reader, then the listing and the problems it found.
#include "app/dialogue_check.h"

#include <cstdio>

#include "engine/core/log.h"
#include "game/crew/dialogue/dialogue_file.h"

namespace pel::app {

bool checkDialogue(const std::string& file)
{
    game::DialogueFile dialogues = game::readDialogueFile(file);
    if (dialogues.container) std::fputs(game::dialogueListing(*dialogues.container).c_str(), stdout);
    std::fflush(stdout);
    for (const auto& problem : dialogues.problems) logLine(problem);
    logLine("check-dialogue: ", file, ": ", dialogues.problems.size(), dialogues.problems.size() == 1 ? " problem" : " problems");
    return dialogues.problems.empty();
}

}
