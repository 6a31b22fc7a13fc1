// Choices made in the lobby survive a restart of the program: two runs of the real binary on one data
// folder, the first choosing, the second checking what its lobby start shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace game {
namespace {

int runLobbyScript(const std::filesystem::path& dataDir, const std::string& script)
{
    std::string command = std::string(PELAGORA_BINARY) + " --headless --width 480 --height 270 --dt 0.02 --seed 1 --scene teleport --data-dir '" +
                          dataDir.string() + "' --log '" + dataDir.string() + "/" + script + ".game.log' --script '" + PELAGORA_TEST_DIR + "/game/flow/scripts/" + script +
                          "' > '" + dataDir.string() + "/" + script + ".log' 2>&1";
    return std::system(command.c_str());
}

TEST(LobbyRestart, RegionSeaStateAndVolumeSurviveARestart)
{
    auto dataDir = std::filesystem::temp_directory_path() / ("pelagora-lobby-restart-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    EXPECT_EQ(runLobbyScript(dataDir, "restart_choose.txt"), 0) << "see " << dataDir / "restart_choose.txt.log";
    EXPECT_EQ(runLobbyScript(dataDir, "restart_check.txt"), 0) << "see " << dataDir / "restart_check.txt.log";
    if (!HasFailure()) std::filesystem::remove_all(dataDir);
}

}
}
