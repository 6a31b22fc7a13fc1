// The program: parses the command line, opens the store, starts the systems and runs frames.
#pragma once

#include <string>
#include <vector>

namespace pel::app {

// Returns the process exit code: 0 done, 1 a failure (a failed expect, a scene that cannot load), 2 bad usage.
int run(const std::vector<std::string>& args);

}
