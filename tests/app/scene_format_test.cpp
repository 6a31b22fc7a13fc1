// The scene_format tool as a process: --check names what is not canonical and changes nothing; without
// it every file is rewritten in place; a file that is not JSON is named and left alone.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/run_process.h"
#include "support/temp_assets.h"

namespace pel::test {
namespace {

std::string contents(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SceneFormat, ChecksRewritesAndNamesBrokenFiles)
{
    TempAssets assets;
    const std::string handWritten = "{\"objects\": [{\"name\": \"Quay\", \"position\": [\n0,\n1.50,\n0\n]}]}";
    const std::string canonical = "{\"objects\": [{\"name\": \"Quay\", \"position\": [0, 1.5, 0]}]}\n";
    const std::string torn = "{\"object\": {\"name\": ";
    assets.write("scenes/quay.json", handWritten);
    assets.write("prefabs/buoy.json", "{\"object\": {\"name\": \"Buoy\"}}\n");
    assets.write("data/torn.json", torn);
    auto run = [&](const std::string& args) {
        return runProcess("PELAGORA_ASSETS='" + assets.root().string() + "' " PELAGORA_SCENE_FORMAT " " + args,
                          assets.path("output.txt"));
    };

    ProcessResult check = run("--check");
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.output.find(assets.path("scenes/quay.json") + ": not in the canonical format"), std::string::npos)
        << check.output;
    EXPECT_NE(check.output.find(assets.path("data/torn.json") + ": not JSON"), std::string::npos) << check.output;
    EXPECT_EQ(check.output.find("buoy.json"), std::string::npos) << check.output;
    EXPECT_EQ(contents(assets.path("scenes/quay.json")), handWritten);

    ProcessResult format = run("");
    EXPECT_EQ(format.exitCode, 1) << format.output;  // the torn file is still not JSON
    EXPECT_EQ(contents(assets.path("scenes/quay.json")), canonical);
    EXPECT_EQ(contents(assets.path("data/torn.json")), torn);

    EXPECT_EQ(run("--check '" + assets.path("scenes/quay.json") + "' '" + assets.path("prefabs/buoy.json") + "'").exitCode, 0);
    EXPECT_EQ(run("--sideways").exitCode, 2);
}

}
}
