// Rich text: the tag subset, nesting, and tags that are broken, unknown or unpaired staying as text.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/rich_text.h"

namespace pel::test {
namespace {

using ui::StyledChar;

// Each parsed character gives exactly one char here, so positions line up with the marks from
// styles(). Codes of 128 and above all read as '?', so tests of such characters must compare the
// codes themselves.
std::string visible(const std::vector<StyledChar>& chars)
{
    std::string s;
    for (const auto& c : chars) s += c.code < 128 ? static_cast<char>(c.code) : '?';
    return s;
}

// One letter per style: b bold, i italic, c coloured, B bold italic, . plain; sizes apart.
std::string styles(const std::vector<StyledChar>& chars)
{
    std::string s;
    for (const auto& c : chars) {
        char mark = c.bold && c.italic ? 'B' : c.bold ? 'b' : c.italic ? 'i' : '.';
        // Colour replaces the mark chosen above and only bold still shows through it, so a
        // coloured italic character reads the same as a coloured upright one.
        if (c.hasColor) mark = c.bold ? 'C' : 'c';
        s += mark;
    }
    return s;
}

// The base is size 20, neither bold nor italic, so characters outside all tags must come out with
// these values.
std::vector<StyledChar> parse(const std::string& text, bool rich = true)
{
    std::vector<StyledChar> out;
    ui::parseText(text, rich, ui::BaseStyle{20, false, false}, out);
    return out;
}

TEST(RichText, TagsStyleNestedTextAndBrokenTagsStayAsWritten)
{
    // Both shown and style hold one entry per visible character, so a tag that stays as text needs
    // a dot for each of its characters. With two opening b tags and one closing tag, the closing
    // one pairs with the nearer opening; the first stays as three plain characters, giving four
    // dots and then a b.
    struct Case {
        const char* text;
        const char* shown;
        const char* style;
    };
    const Case cases[] = {
        {"plain", "plain", "....."},
        {"a<b>b</b>c", "abc", ".b."},
        {"<b>x<i>y</i></b>", "xy", "bB"},
        // Overlapping tags of different names each end where their own closing tag is.
        {"<b>x<i>y</b>z</i>", "xyz", "bBi"},
        {"<color=#ff0000>r</color>", "r", "c"},
        {"<b><color=#00ff00>g</color></b>", "g", "C"},
        {"x<br>y", "x\ny", "..."},
        {"x<br/>y", "x\ny", "..."},
        {"<B>up</B>", "up", "bb"},
        // Unterminated, unknown and unpaired tags show as text.
        {"a<b", "a<b", "..."},
        {"<b unclosed", "<b unclosed", "..........."},
        {"<u>x</u>", "<u>x</u>", "........"},
        {"<b>never closed", "<b>never closed", "..............."},
        {"stray</b>", "stray</b>", "........."},
        {"<b>a<b>b</b>", "<b>ab", "....b"},
        {"<color=red>x</color>", "<color=red>x</color>", "...................."},
        {"<color=#12345>x</color>", "<color=#12345>x</color>", "......................."},
        {"<size=abc>x</size>", "<size=abc>x</size>", ".................."},
        {"<size=-3>x</size>", "<size=-3>x</size>", "................."},
        {"1 < 2 > 0", "1 < 2 > 0", "........."},
        {"<<b>>x</b>", "<>x", ".bb"},
        {"<>", "<>", ".."},
        {"</>", "</>", "..."},
        {"<br>", "\n", "."},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        auto chars = parse(c.text);
        EXPECT_EQ(visible(chars), c.shown) << c.text;
        EXPECT_EQ(styles(chars), c.style) << c.text;
    }
}

TEST(RichText, ColourAndSizeNestInnermostFirst)
{
    // A percentage is taken of the enclosing size, not of the base: 50% inside 30 gives 15, where
    // the base of 20 would give 10. Each closing tag returns to the size around it, so d is 30
    // again and e is 20.
    auto chars = parse("<size=30>a<size=50%>b<color=#0000ff80>c</color></size>d</size>e");
    ASSERT_EQ(visible(chars), "abcde");
    EXPECT_FLOAT_EQ(chars[0].size, 30);
    EXPECT_FLOAT_EQ(chars[1].size, 15);
    EXPECT_FLOAT_EQ(chars[2].size, 15);
    EXPECT_FLOAT_EQ(chars[3].size, 30);
    EXPECT_FLOAT_EQ(chars[4].size, 20);
    EXPECT_TRUE(chars[2].hasColor);
    EXPECT_FLOAT_EQ(chars[2].color.b, 1);
    // The fourth hex pair is the alpha: 80 in hex is 128.
    EXPECT_NEAR(chars[2].color.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_FALSE(chars[3].hasColor);
}

TEST(RichText, PlainLabelsShowTagsAndDecodeUtf8)
{
    EXPECT_EQ(visible(parse("<b>x</b>", false)), "<b>x</b>");
    auto chars = parse("\xC3\xA9t\xC3\xA9 \xE2\x80\x94 ok");  // été — ok
    // Twelve bytes decode to eight characters, which puts the three-byte dash at index 4.
    ASSERT_EQ(chars.size(), 8u);
    EXPECT_EQ(chars[0].code, U'\u00e9');
    EXPECT_EQ(chars[4].code, U'\u2014');
    // Truncated and invalid sequences read as replacement characters, and parsing goes on.
    auto broken = parse("a\xE2\x80" "b\xFF");
    // The two bytes of the cut sequence give one replacement character together, and the b after
    // them is not swallowed, so the count is 4.
    ASSERT_EQ(broken.size(), 4u);
    EXPECT_EQ(broken[1].code, U'\ufffd');
    EXPECT_EQ(broken[2].code, U'b');
    EXPECT_EQ(broken[3].code, U'\ufffd');
}

TEST(RichText, LongRunsOfBrokenTagsFinish)
{
    std::string text;
    for (int i = 0; i < 5000; ++i) text += i % 3 ? "<b" : "</i><color=#zz>";
    auto chars = parse(text);
    // No piece forms a valid tag and all of them are ASCII, so each byte must come out as one
    // character.
    EXPECT_EQ(chars.size(), std::string_view(text).size());
}

}
}
