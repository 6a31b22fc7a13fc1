// Where the log goes: the game's diagnostic lines reach the log file only, so a terminal shows only
// problems; the file lives under $XDG_STATE_HOME/pelagora/ (~/.local/state without it) unless --log
// names one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace pel::test {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct LobbyRun {
    std::string terminal;  // stdout and stderr
    int exitCode = -1;
};

// Five frames of the real lobby on a fresh store, with the given environment and flags.
LobbyRun runLobby(const fs::path& dir, const std::string& environment, const std::string& flags)
{
    fs::remove_all(dir / "data");
    fs::path terminal = dir / "terminal.txt";
    std::string command = "env -u XDG_STATE_HOME " + environment + " " PELAGORA_BINARY " --headless --width 320 --height 180 --frames 5 --scene teleport --data-dir '" +
                          (dir / "data").string() + "' " + flags + " > '" + terminal.string() + "' 2>&1";
    LobbyRun run;
    run.exitCode = std::system(command.c_str());
    run.terminal = readFile(terminal);
    return run;
}

TEST(LogFile, DiagnosticsGoToTheLogFileOnlyWhereverItLives)
{
    fs::path dir = fs::temp_directory_path() / ("pelagora-log-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Case {
        const char* what;
        std::string environment, flags;
        fs::path file;
    };
    const Case cases[] = {
        {"XDG_STATE_HOME set", "XDG_STATE_HOME='" + (dir / "state").string() + "'", "", dir / "state/pelagora/pelagora.log"},
        {"XDG_STATE_HOME relative, so ignored", "XDG_STATE_HOME=relative HOME='" + (dir / "home").string() + "'", "",
         dir / "home/.local/state/pelagora/pelagora.log"},
        {"--log", "HOME='" + (dir / "elsewhere").string() + "'", "--log '" + (dir / "chosen.log").string() + "'", dir / "chosen.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LobbyRun run = runLobby(dir, c.environment, c.flags);
        EXPECT_EQ(run.exitCode, 0) << run.terminal;
        std::string log = readFile(c.file);
        for (const char* line : {"current level:0", "in the for loop", "audio: headless"}) {
            EXPECT_NE(log.find(line), std::string::npos) << c.file << " lacks " << line;
            EXPECT_EQ(run.terminal.find(line), std::string::npos) << "the terminal shows " << line;
        }
    }
    // With --log the default place is left alone.
    EXPECT_FALSE(fs::exists(dir / "elsewhere/.local/state"));
    if (!HasFailure()) fs::remove_all(dir);
}

}
}
