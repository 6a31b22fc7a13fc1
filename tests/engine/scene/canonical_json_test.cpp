// The canonical text: what goes on one line and what becomes a block, number forms, and that every
// file the game ships is stable under the writer and means the same JSON after it.
#include <gtest/gtest.h>

#include "engine/scene/asset.h"
#include "engine/scene/canonical_json.h"

namespace pel::test {
namespace {

using Json = nlohmann::ordered_json;

// Parsing into ordered_json keeps the keys in the order of the input, which the expected texts
// rely on. Text that is not JSON throws from here, so the bad-text test calls canonicalizeJsonText
// instead.
std::string canonical(const std::string& text) { return canonicalJson(Json::parse(text)); }

TEST(CanonicalJson, LaysOutValuesByWidthAndShape)
{
    // {"s": "..."} takes 9 columns around its text.
    const std::string fits(canonicalWidth - 9, 'x'), wide(canonicalWidth - 8, 'x'), fitsAfterIndent(canonicalWidth - 11, 'x');
    std::string accents;
    // Each accented letter is two bytes in UTF-8 but one column. The line exactly fills the width
    // by characters and would overflow it if bytes were counted.
    for (int i = 0; i < canonicalWidth - 9; ++i) accents += "\xC3\xA9";
    struct Case {
        const char* what;
        std::string input, expected;
    };
    // In the trailing comma case the text is canonicalWidth - 11 long: 9 columns for the object
    // around it and 2 of indent fill the line exactly. The first object also needs a comma, one
    // column too many, and becomes a block; the last has none and stays inline.
    const Case cases[] = {
        {"a vector stays on one line, keys keep their order",
         "{\"scale\":[\n1,\n2,\n3\n],\"name\":\"Desk\"}", "{\"scale\": [1, 2, 3], \"name\": \"Desk\"}\n"},
        {"numbers in their shortest exact form, whole ones without a fraction",
         "[1.50, 0.0, -0.0, 1e-05, 0.1, 100000.0, 2.5e20, -7, 18446744073709551615]",
         "[1.5, 0, 0, 1e-05, 0.1, 100000, 2.5e+20, -7, 18446744073709551615]\n"},
        {"strings keep their characters, escapes stay escaped, empty containers inline",
         R"({"text": "Tiefe \u2192 5 m\n\"ok\"", "list": [], "map": {}})",
         "{\"text\": \"Tiefe \xE2\x86\x92 5 m\\n\\\"ok\\\"\", \"list\": [], \"map\": {}}\n"},
        {"a list of two objects has one per line even when it would fit",
         R"({"components": [{"type": "A"}, {"type": "B", "v": [1, 2]}]})",
         "{\n  \"components\": [\n    {\"type\": \"A\"},\n    {\"type\": \"B\", \"v\": [1, 2]}\n  ]\n}\n"},
        {"a single nested object that fits stays inline",
         R"({"name": "Sky", "components": [{"type": "Sky", "fog": true}]})",
         "{\"name\": \"Sky\", \"components\": [{\"type\": \"Sky\", \"fog\": true}]}\n"},
        {"the full width fits", "{\"s\": \"" + fits + "\"}", "{\"s\": \"" + fits + "\"}\n"},
        {"one column more does not", "{\"s\": \"" + wide + "\"}", "{\n  \"s\": \"" + wide + "\"\n}\n"},
        {"width counts characters, not bytes", "{\"s\": \"" + accents + "\"}",
         "{\"s\": \"" + accents + "\"}\n"},
        {"the trailing comma counts toward the width",
         "[{\"s\": \"" + fitsAfterIndent + "\"}, {\"s\": \"" + fitsAfterIndent + "\"}]",
         "[\n  {\n    \"s\": \"" + fitsAfterIndent + "\"\n  },\n  {\"s\": \"" + fitsAfterIndent + "\"}\n]\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(canonical(c.input), c.expected) << c.what;
}

TEST(CanonicalJson, LongListsOfPlainValuesFillTheirLinesAndWideObjectsBecomeBlocks)
{
    Json values = Json::array();
    // Forty numbers of four digits take six columns each with comma and space, about 240 in all,
    // which the check below expects on three lines.
    for (int i = 0; i < 40; ++i) values.push_back(1000 + i);
    Json object = {{"name", "Railing"}, {"keys", values}, {"components", Json::array({Json{{"type", "Mount"}}})}};
    std::string text = canonicalJson(object);
    // rfind with position 0 can only match at the very start, so this tests a prefix and gives
    // npos otherwise.
    EXPECT_EQ(text.rfind("{\n  \"name\": \"Railing\",\n  \"keys\": [\n    1000, 1001,", 0), 0u) << text;
    EXPECT_NE(text.find("1039\n  ],\n  \"components\": [{\"type\": \"Mount\"}]\n}\n"), std::string::npos) << text;
    std::size_t start = 0, longest = 0, numberLines = 0;
    // Goes from newline to newline. The text is plain ASCII here, so bytes between newlines equal
    // columns, and the final newline means the last line is measured too.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        longest = std::max(longest, end - start);
        // Each value from 1000 to 1039 starts with 1, so four spaces and a 1 mark a line of
        // numbers.
        numberLines += text.compare(start, 5, "    1") == 0;
    }
    EXPECT_LE(longest, std::size_t(canonicalWidth)) << text;
    EXPECT_EQ(numberLines, 3u) << text;
    EXPECT_EQ(Json::parse(text), object);
}

TEST(CanonicalJson, ReportsTextThatIsNotJson)
{
    std::string out, error;
    // The list is closed by a brace. The failure comes back as false with a message, not as an
    // exception.
    EXPECT_FALSE(canonicalizeJsonText("{\"objects\": [}", out, error));
    EXPECT_NE(error.find("not JSON"), std::string::npos) << error;
}

// Every shipped scene, prefab and record: writing its canonical text again changes nothing, and the
// text parses to the same JSON as the original.
TEST(CanonicalJson, EveryShippedFileIsStableAndKeepsItsMeaning)
{
    int files = 0;
    for (const auto& folder : canonicalFolders())
        for (const auto& file : jsonFilesUnder(std::filesystem::path(AssetLibrary::root()) / folder)) {
            std::string text, once, error;
            ASSERT_TRUE(canonicalizeFile(file, text, once, error)) << file << ": " << error;
            // The written text must be a fixed point, or saving a file twice would change it
            // twice.
            EXPECT_EQ(canonical(once), once) << file;
            // Plain json, unlike ordered_json, compares objects without regard to key order, and
            // 100000.0 equals 100000, so only a change of meaning fails here.
            EXPECT_EQ(nlohmann::json::parse(once), nlohmann::json::parse(text)) << file;
            ++files;
        }
    // Guards against passing without checking anything when the folders turn out empty.
    EXPECT_GT(files, 0);
}

}
}
