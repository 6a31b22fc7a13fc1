// The program run as a process: usage errors, scripts that pass and fail, the store across runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "app/script.h"
#include "support/temp_assets.h"

namespace pel::test {
namespace {

struct ProcessResult {
    int exitCode;
    std::string output;
};

// Runs the real binary with the test's assets folder and a data folder inside it.
ProcessResult runPelagora(const TempAssets& assets, const std::string& args)
{
    std::string outputFile = assets.path("output.txt");
    std::string command = "PELAGORA_ASSETS='" + assets.root().string() + "' " PELAGORA_BINARY " --headless --dt 0.02 --data-dir '" +
                          assets.path("data-dir") + "' " + args + " > '" + outputFile + "' 2>&1";
    int status = std::system(command.c_str());
    std::ifstream in(outputFile);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

void writeHarbour(const TempAssets& assets)
{
    assets.write("scenes/scenes.json", R"({"scenes": ["harbour", "quay"]})");
    assets.write("scenes/harbour.json", R"({"objects": [{"name": "Dock", "children": [{"name": "Old Crane", "active": false}]}]})");
    assets.write("scenes/quay.json", R"({"objects": [{"name": "Quay"}]})");
}

TEST(Program, AnUnknownFlagPrintsTheUsageAndExitsTwo)
{
    TempAssets assets;
    writeHarbour(assets);
    ProcessResult run = runPelagora(assets, "--sail-away");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("unknown option '--sail-away'"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("usage: pelagora"), std::string::npos);
}

TEST(Program, AScriptWhoseExpectsHoldExitsZeroAndTheStoreOutlivesTheRun)
{
    TempAssets assets;
    writeHarbour(assets);
    assets.write("first.txt", R"(# a first run
expect scene harbour
expect active /Dock true
expect active /Dock/"Old Crane" false   # names with blanks are quoted
set-store "Current Level" int 3
set-store "Sea Sick" int 2
set-store MusicVolume float 0.5
set-store OAStage text Lab
wait 1.5
load quay
expect scene quay
frames 3
)");
    ProcessResult first = runPelagora(assets, "--script '" + assets.path("first.txt") + "'");
    ASSERT_EQ(first.exitCode, 0) << first.output;

    assets.write("second.txt", R"(expect store "Current Level" 3
expect store "Sea Sick" 2
expect store SeaSick 0
expect store MusicVolume 0.5
expect store OAStage "Lab"
expect store nutrient ""
)");
    ProcessResult second = runPelagora(assets, "--script '" + assets.path("second.txt") + "'");
    EXPECT_EQ(second.exitCode, 0) << second.output;
}

TEST(Program, AFailedExpectExitsOneNamingTheScriptLine)
{
    TempAssets assets;
    writeHarbour(assets);
    assets.write("failing.txt", "frames 2\n\nexpect active /Dock false\nexpect scene harbour\n");
    ProcessResult run = runPelagora(assets, "--script '" + assets.path("failing.txt") + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("failing.txt:3: expected /Dock active false, found true"), std::string::npos) << run.output;
}

TEST(Program, ABrokenStartSceneIsOneLineAndExitOne)
{
    TempAssets assets;
    writeHarbour(assets);
    assets.write("scenes/harbour.json", R"({"objects": [{"name": "Dock", "components": [{"type": "Kraken"}]}]})");
    ProcessResult run = runPelagora(assets, "--frames 2");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("harbour.json: /Dock: unknown type 'Kraken'"), std::string::npos) << run.output;
}

TEST(Program, CheckScenesReportsEveryBadFile)
{
    TempAssets assets;
    writeHarbour(assets);
    assets.write("prefabs/raft.json", R"({"object": {"name": "Raft", "components": [{"type": "Kraken"}]}})");
    assets.write("scenes/scenes.json", R"({"scenes": ["harbour", "lighthouse"]})");
    // Both load; only the second is laid out by hand.
    assets.write("scenes/quay.json", "{\"objects\": [{\"name\": \"Quay\", \"position\": [0, 1, 0]}]}\n");
    assets.write("prefabs/buoy.json", "{\"object\": {\"name\": \"Buoy\", \"position\": [\n0,\n1,\n0\n]}}\n");
    ProcessResult run = runPelagora(assets, "--check-scenes");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("raft.json: /Raft: unknown type 'Kraken'"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("names 'lighthouse', which has no file"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(assets.path("prefabs/buoy.json") + ": not in the canonical format (run scene_format"),
              std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("quay.json"), std::string::npos) << run.output;
}

TEST(Program, ScriptsReachObjectsByTypeAndCallTheirOperations)
{
    TempAssets assets;
    writeHarbour(assets);
    assets.write("scenes/harbour.json", R"({"objects": [
        {"name": "Ship", "components": [{"type": "RotateBoat"}]},
        {"name": "Tender", "components": [{"type": "RotateBoat", "seaStateRotations": [1, 3, 7, 9]}]}]})");
    assets.write("calls.txt", R"(frames 1
call @RotateBoat#2 RotateBoat.setState 2
expect field /Tender RotateBoat.maxRotation 7
expect field @RotateBoat RotateBoat.isBoatMoving false
expect field @RotateBoat#2 RotateBoat.seaStateRotations [1,3,7,9]
call @RotateBoat#3 RotateBoat.setState 1
)");
    ProcessResult run = runPelagora(assets, "--script '" + assets.path("calls.txt") + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("calls.txt:6: no object number 3 with a RotateBoat"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("calls.txt:3"), std::string::npos) << run.output;
}

TEST(ScriptTokens, QuotesGroupAndCommentsEnd)
{
    std::string error;
    auto tokens = app::tokenize(R"(expect text /Deck/"Score Board" "6/6 Crates Secured" # done)", error);
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[2].text, "/Deck/Score Board");
    EXPECT_EQ(tokens[3].text, "6/6 Crates Secured");
    EXPECT_TRUE(tokens[3].quoted);
    app::tokenize(R"(expect text /A "open)", error);
    EXPECT_EQ(error, "a quote is not closed");
}

}
}
