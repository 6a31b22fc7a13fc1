// Shader files: sections, keywords, includes and the messages of bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/gpu/gpu_error.h"
#include "engine/gpu/shader_source.h"

namespace pel::gpu {
namespace {

// These tests check how shader text is cut into sections and put together again as GLSL. Parsing
// takes a string, or a file written to a temporary folder that includes are resolved against;
// compose then joins the shared part with one section and the chosen keywords. The assertions
// search the composed text for #line markers, which must lead back to the original file number and
// line. The folder name contains the process id, so test processes running at once don't overwrite
// each other's files.
std::string folder()
{
    auto dir = std::filesystem::temp_directory_path() / ("pelagora_shader_source_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

// The stream is a temporary destroyed at the end of the statement, so the text is flushed and the
// file closed before any load. An existing file of the same name is replaced.
void write(const std::string& name, const std::string& text) { std::ofstream(folder() + "/" + name) << text; }

TEST(ShaderSource, SplitsSharedPartKernelsAndStages)
{
    auto source = ShaderSource::parse("t", "uniform int Size;\n#pragma keywords CLOSE MID\n#pragma kernel A\nvoid main(){}\n"
                                           "#pragma kernel B\nvoid main(){ }\n", folder());
    EXPECT_EQ(source.kernelNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(source.keywords(), (std::vector<std::string>{"CLOSE", "MID"}));
    std::string defines[] = {"CLOSE"};
    std::string b = source.compose(*source.find(SectionKind::Kernel, "B"), defines);
    // rfind with position 0 can match only at the start, so this is a prefix test: #version has to
    // be the very first line.
    EXPECT_EQ(b.rfind("#version 450 core\n", 0), 0u);
    EXPECT_NE(b.find("#define CLOSE 1"), std::string::npos);
    EXPECT_NE(b.find("uniform int Size;"), std::string::npos);
    EXPECT_NE(b.find("#line 6 0\nvoid main(){ }"), std::string::npos) << b;
    EXPECT_EQ(b.find("void main(){}"), std::string::npos) << "kernel A stays out of B";
}

TEST(ShaderSource, IncludesKeepTheirFileAndLineNumbers)
{
    write("common.glsl", "// common\nfloat twice(float x) { return 2.0 * x; }\n");
    write("main.glsl", "#include \"common.glsl\"\n#pragma vertex\nvoid main(){}\n#pragma fragment\nvoid main(){}\n");
    auto source = ShaderSource::load("main.glsl", folder() + "/main.glsl");
    std::string vertex = source.compose(*source.find(SectionKind::Vertex), {});
    EXPECT_NE(vertex.find("#line 1 1\n// common\nfloat twice"), std::string::npos) << vertex;
    EXPECT_NE(vertex.find("#line 3 0\nvoid main(){}"), std::string::npos) << vertex;
    EXPECT_NE(vertex.find("#define PEL_VARYING out"), std::string::npos);
    EXPECT_NE(source.fileLegend().find("1 = "), std::string::npos);
    EXPECT_NE(source.fileLegend().find("common.glsl"), std::string::npos);
}

TEST(ShaderSource, ExtensionsGoRightAfterTheVersionWhereverTheyStand)
{
    // After code in an include, where GLSL would refuse it; twice, and written once.
    write("wide.glsl", "float x;\n#extension GL_ARB_gpu_shader_int64 : enable\nfloat y;\n");
    write("uses_wide.glsl", "#include \"wide.glsl\"\n#pragma kernel K\n#include \"wide.glsl\"\nvoid main(){}\n");
    auto source = ShaderSource::load("uses_wide.glsl", folder() + "/uses_wide.glsl");
    std::string k = source.compose(*source.find(SectionKind::Kernel, "K"), {});
    // wide.glsl is pulled in twice, by the shared part and by the kernel section, yet the prefix
    // has room for just one #extension line before the first #define.
    EXPECT_EQ(k.rfind("#version 450 core\n#extension GL_ARB_gpu_shader_int64 : enable\n#define PEL_COMPUTE 1\n", 0), 0u) << k;
    EXPECT_EQ(k.find("#extension", k.find("#define")), std::string::npos) << k;
    EXPECT_NE(k.find("#line 3 1\nfloat y;"), std::string::npos) << "line numbers skip the moved line: " << k;
}

TEST(ShaderSource, BadFilesFailWithFileAndLine)
{
    // This file must exist before the loop, since the last case includes it and it then includes
    // itself until the depth limit stops it.
    write("self.glsl", "#include \"self.glsl\"\n");
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"\n#include \"nowhere.glsl\"\n", "t:2: no include file \"nowhere.glsl\""},
        {"#pragma kernel A\n#pragma kernel A\n", "t:2: kernel 'A' is defined twice"},
        {"#pragma kernel\n", "t:1: expected #pragma kernel Name"},
        {"#pragma keywords 9lives\n", "t:1: bad keyword '9lives'"},
        {"#include nowhere\n", "t:1: expected #include \"file\""},
        {"#include \"self.glsl\"\n", "includes nest too deep"},
    };
    for (const Case& c : cases) {
        try {
            ShaderSource::parse("t", c.text, folder());
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const GpuError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(ShaderSource::load("missing", folder() + "/missing.glsl"), GpuError);
}

}
}
