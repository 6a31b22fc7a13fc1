// `pelagora --check-dialogue FILE`: the authoring listing of a dialogue file and its problems.
#pragma once

#include <string>

namespace pel::app {

// Prints the listing; each problem (a missing or looping reference, a bad field) is one log line.
// True when there is none.
bool checkDialogue(const std::string& file);

}
