// Test support: runs a shell command, its output (stdout and stderr) captured through a file.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

namespace pel::test {

struct ProcessResult {
    int exitCode;
    std::string output;
};

inline ProcessResult runProcess(const std::string& command, const std::string& outputFile)
{
    int status = std::system((command + " > '" + outputFile + "' 2>&1").c_str());
    std::ifstream in(outputFile);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

}
