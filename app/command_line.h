// The command line of `pelagora`: flags, their values and the usage text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pel::app {

struct Options {
    std::string scene;          // empty: the first scene of the list
    bool headless = false;
    long long frames = -1;      // -1: until quit
    float dt = 0;               // 0: real time (windowed), 1/60 s (headless)
    std::uint32_t seed = 0;
    std::string dataDir;        // empty: $XDG_DATA_HOME/pelagora
    std::string logFile;
    std::string script;
    std::string screenshot;
    int width = 1280;
    int height = 720;
    int renderEvery = 1;
    bool checkScenes = false;
    std::string checkDialogue;  // a dialogue file to list and check
    bool help = false;
};

// Parses argv; on a bad or unknown flag returns nothing and sets error.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);
const char* usage();

}
