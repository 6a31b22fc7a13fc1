// The program run as a process: usage errors, scripts that pass and fail, the store across runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/script.h"
#include "support/run_process.h"
#include "support/temp_assets.h"

namespace pel::test {
namespace {

// Runs the real binary with the test's assets folder and a data folder inside it.
ProcessResult runPelagora(const TempAssets& assets, const std::string& args)
{
    // The assignment in front of the binary sets the assets folder for this process alone. The
    // fixed step of 0.02 makes script time independent of the machine: a wait of 1.5 seconds is 75
    // frames. Since args is pasted into the command as it is, callers quote their own paths.
    return runProcess("PELAGORA_ASSETS='" + assets.root().string() + "' " PELAGORA_BINARY " --headless --dt 0.02 --data-dir '" +
                          assets.path("data-dir") + "' " + args,
                      assets.path("output.txt"));
}

// Gives a test two sound scenes, with harbour listed first; runs without --scene start there.
// Tests that need a different or broken file write it after this call, because a later write to
// the same path replaces the content.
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
    // Exit code 2 stands for a command line that is refused, while 1 is used for scripts, scenes
    // and dialogue files that fail.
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
    // This stops the test at once, since the second run has nothing to check if the first did not
    // fill the store.
    ASSERT_EQ(first.exitCode, 0) << first.output;

    // The second process gets the same assets object and so the same data folder, which is how it
    // sees the values. The first script wrote "Sea Sick" but not SeaSick, and expecting 2 for one
    // and 0 for the other shows that the blank is part of the key.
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
    // Replaces the good harbour scene with one whose component type is not registered, so the
    // failure comes while the start scene loads, before a script or frame matters.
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
    // Replaces the list from writeHarbour. The name lighthouse has no scene file behind it, and
    // quay.json stays on disk although the list no longer names it.
    assets.write("scenes/scenes.json", R"({"scenes": ["harbour", "lighthouse"]})");
    // Both load; only the second is laid out by hand.
    assets.write("scenes/quay.json", "{\"objects\": [{\"name\": \"Quay\", \"position\": [0, 1, 0]}]}\n");
    assets.write("prefabs/buoy.json", "{\"object\": {\"name\": \"Buoy\", \"position\": [\n0,\n1,\n0\n]}}\n");
    ProcessResult run = runPelagora(assets, "--check-scenes");
    EXPECT_EQ(run.exitCode, 1);
    // The three findings concern a prefab's type, the scene list and a prefab's layout. Finding
    // them all in one output shows that the check goes on after the first problem.
    EXPECT_NE(run.output.find("raft.json: /Raft: unknown type 'Kraken'"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("names 'lighthouse', which has no file"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(assets.path("prefabs/buoy.json") + ": not in the canonical format (run scene_format"),
              std::string::npos) << run.output;
    // A file that loads and is already canonical must not be mentioned.
    EXPECT_EQ(run.output.find("quay.json"), std::string::npos) << run.output;
}

TEST(Program, CheckDialogueListsTheFileAndExitsOneOnAProblem)
{
    TempAssets assets;
    assets.write("talk.json", R"({"type": "DSDialogueContainerSO", "FileName": "talk", "UngroupedDialogues": [
        {"DialogueName": "ask", "IsStartingDialogue": true, "Choices": [{"NextDialogue": "answer"}]}, {"DialogueName": "end"}]})");
    ProcessResult run = runPelagora(assets, "--check-dialogue '" + assets.path("talk.json") + "'");
    EXPECT_EQ(run.exitCode, 1);
    // The listing is printed even though the file has a problem. The star marks ask, the dialogue
    // with IsStartingDialogue set; end has no mark.
    EXPECT_NE(run.output.find("ungrouped\n  * ask\n    end\n"), std::string::npos) << run.output;
    // Choices are counted from 1 in the message, so the first entry of the Choices array is choice
    // 1.
    EXPECT_NE(run.output.find("talk.json: dialogue 'ask': choice 1 leads to 'answer', which the file does not hold"), std::string::npos)
        << run.output;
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

TEST(Program, ScriptsSetFieldsAndCheckAPartOfANestedValue)
{
    TempAssets assets;
    writeHarbour(assets);
    assets.write("scenes/harbour.json", R"({"objects": [
        {"name": "Buoy", "components": [{"type": "Rigidbody"}]},
        {"name": "Ship", "components": [{"type": "RotateBoat"}]}]})");
    assets.write("set.txt", R"(frames 1
set /Ship RotateBoat.maxRotation 4.5
expect field /Ship RotateBoat.maxRotation 4.5
set /Buoy Rigidbody.isKinematic true
expect field /Buoy Rigidbody.isKinematic true
expect field /Buoy Rigidbody.constraints.freezePositionX false
set /Ship RotateBoat.maxRotation "high"
)");
    ProcessResult run = runPelagora(assets, "--script '" + assets.path("set.txt") + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("set.txt:7: set: RotateBoat.maxRotation: "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("set.txt:3"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("set.txt:5"), std::string::npos) << run.output;
}

TEST(ScriptTokens, QuotesGroupAndCommentsEnd)
{
    std::string error;
    // A quote may open in the middle of a word, so /Deck/"Score Board" becomes one token without
    // its quotes. The text after # is dropped, which leaves four tokens.
    auto tokens = app::tokenize(R"(expect text /Deck/"Score Board" "6/6 Crates Secured" # done)", error);
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[2].text, "/Deck/Score Board");
    EXPECT_EQ(tokens[3].text, "6/6 Crates Secured");
    // The quotes are gone from the text, so this flag is the remaining sign that the token was
    // quoted.
    EXPECT_TRUE(tokens[3].quoted);
    app::tokenize(R"(expect text /A "open)", error);
    // The failure is reported through error; the returned tokens are not looked at here.
    EXPECT_EQ(error, "a quote is not closed");
}

// Numbers a script cannot mean, words an expect does not take, and lines or scripts without end are
// refused when the script is read, with the line named.
TEST(ScriptFile, BadNumbersAndShapesAreRefusedNamingTheLine)
{
    struct Case {
        // A std::string keeps its length, which the case made of NUL bytes needs: a C string would
        // end at the first one.
        std::string text;
        const char* expected;
    };
    // The numeric cases lie just outside what the command can hold: 99999999999 is above the
    // largest 32-bit int, 2147483647, and 1e39 is above the largest float, about 3.4e38. In the
    // last cases, 1100 + 1048576 line breaks pass the total limit though no line is long, and
    // 100000 NUL bytes without a line break count as one line that is too long.
    const Case cases[] = {
        {"frames inf", "s.txt:1: frames: expected a whole number from 0 to"},
        {"frames nan", "s.txt:1: frames: expected a whole number"},
        {"frames 1e30", "s.txt:1: frames: expected a whole number"},
        {"frames 2.5", "s.txt:1: frames: expected a whole number"},
        {"wait nan", "s.txt:1: wait: expected seconds"},
        {"wait -1", "s.txt:1: wait: expected seconds"},
        {"wait 1e300", "s.txt:1: wait: expected seconds"},
        {"set-store K int 99999999999", "s.txt:1: set-store: expected a whole number an int holds"},
        {"set-store K float 1e39", "s.txt:1: set-store: expected a finite number a float holds"},
        {"set-store K float nan", "s.txt:1: set-store: expected a finite number"},
        {"mouse move nan 1", "s.txt:1: mouse move: expected two finite numbers"},
        {"pointer 1 inf", "s.txt:1: pointer: expected two finite numbers"},
        {"render-every 0", "s.txt:1: render-every: expected a whole number from 1"},
        {"frames 1\nexpect scene harbour and more", "s.txt:2: expected expect scene NAME"},
        {"expect active /A true false", "s.txt:1: expected expect active PATH true|false"},
        {"expect store K", "s.txt:1: expected expect store KEY VALUE"},
        {"expect weather /A calm", "s.txt:1: expect: unknown check 'weather'"},
        {"frames 1\n" + std::string(5000, 'x'), "s.txt:2: the line is longer than 4096 bytes"},
        {std::string(1100, '\n') + std::string(1u << 20, '\n'), "the script is longer than 1048576 bytes"},
        {std::string(100000, '\0'), "s.txt:1: the line is longer than 4096 bytes"},
    };
    for (const auto& c : cases) {
        // A new script for each case keeps anything parsed before a refusal out of the next one.
        app::Script script;
        std::istringstream in(c.text);
        std::string error;
        EXPECT_FALSE(script.parse(in, "s.txt", error)) << c.expected;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.expected << ": " << error;
    }
    // The counterpart of the cases above: values at the edge of the range must still be accepted.
    // Here -2147483648 is the lowest 32-bit int and 3.4e38 lies just below the largest float.
    app::Script sound;
    std::istringstream in("frames 3\nwait 0.5\nset-store K int -2147483648\nset-store F float 3.4e38\n"
                          "mouse move -4.5 2\nexpect field /A T.f [1,2]\n");
    std::string error;
    EXPECT_TRUE(sound.parse(in, "s.txt", error)) << error;
}

// Command-line values that would quietly do something else are refused with one line and exit 2.
TEST(Program, CommandLineValuesThatWouldMisleadAreRefused)
{
    TempAssets assets;
    writeHarbour(assets);
    // The folder serves two cases, as a script path and as a screenshot path; no-such-folder is
    // never created.
    std::filesystem::create_directories(assets.path("a-folder"));
    struct Case {
        std::string args;
        std::string expected;
    };
    // The arguments land after the --dt and --data-dir that runPelagora passes itself, so two of
    // the cases give an option a second time and must still be refused.
    const Case cases[] = {
        {"--data-dir ''", "--data-dir needs a value, found an empty one"},
        {"--script '" + assets.path("a-folder") + "'", "is a folder, not a script"},
        {"--scene ../prefabs/raft", "--scene: the name must not hold \"..\""},
        {"--scene /etc/passwd", "--scene: the name must be a path inside the assets folder"},
        {"--frames 1 --screenshot '" + assets.path("no-such-folder/shot.png") + "'", "cannot write the screenshot"},
        {"--frames 1 --screenshot '" + assets.path("a-folder") + "'", "cannot write the screenshot"},
        {"--dt nan", "--dt: not a valid value"},
    };
    for (const auto& c : cases) {
        ProcessResult run = runPelagora(assets, c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args << ": " << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.args << ": " << run.output;
    }
    // /dev/zero never ends and holds no line break, so a reader that waited for the end of the
    // line would not return; the limit on line length stops it.
    ProcessResult zero = runPelagora(assets, "--script /dev/zero");
    // The command line itself is valid and the script's content is refused, hence 1 and not 2.
    EXPECT_EQ(zero.exitCode, 1) << zero.output;
    EXPECT_NE(zero.output.find("/dev/zero:1: the line is longer than"), std::string::npos) << zero.output;
}

}
}
