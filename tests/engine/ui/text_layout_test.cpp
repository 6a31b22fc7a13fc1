// Text layout with the shipped font: wrapping in a narrow rectangle, words cut only when they
// are wider than a line, breaks, alignment, and the glyph atlas.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/scene/asset.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/font.h"
#include "engine/ui/text_layout.h"
#include "support/temp_assets.h"

namespace pel::test {
namespace {

using namespace pel::ui;

const Font& shippedFont() { return *AssetLibrary::load<Font>(Font::defaultName); }

// The characters are kept beside the layout because a line holds only a half-open range of
// indices, begin to end, into them. line() casts each code to char, so it suits ASCII text only.
struct Laid {
    std::vector<StyledChar> chars;
    TextLayout layout;
    std::string line(std::size_t i) const
    {
        std::string s;
        for (auto k = layout.lines[i].begin; k < layout.lines[i].end; ++k) s += static_cast<char>(chars[k].code);
        return s;
    }
};

// Parsing has to come first, since the layout works on styled characters and not on the string.
// Tags are read only when rich is set; otherwise they would be laid out as text.
Laid lay(const std::string& text, Vec2 area, TextSettings settings = {}, float size = 20, bool rich = false)
{
    Laid l;
    parseText(text, rich, BaseStyle{size, false, false}, l.chars);
    layoutText(l.chars, shippedFont(), area, settings, l.layout);
    return l;
}

TEST(TextLayout, WrapsAtBlanksInsideANarrowRectangle)
{
    auto l = lay("The quick brown fox jumps over the lazy dog", Vec2(110, 400));
    ASSERT_GT(l.layout.lines.size(), 3u);
    std::string joined;
    for (std::size_t i = 0; i < l.layout.lines.size(); ++i) {
        EXPECT_LE(l.layout.lines[i].width, 110.0f) << l.line(i);
        // Lines end at word ends: no word is cut.
        std::string line = l.line(i);
        EXPECT_NE(line.front(), ' ');
        // Joining with one blank must give back the original text. This also shows that the blank
        // at a wrap belongs to neither line: if a line kept it at its end, two blanks would appear
        // here.
        joined += (i ? " " : "") + line;
    }
    EXPECT_EQ(joined, "The quick brown fox jumps over the lazy dog");
    // Lines go down the rectangle, each the font's line height apart.
    for (std::size_t i = 1; i < l.layout.lines.size(); ++i)
        EXPECT_NEAR(l.layout.lines[i - 1].baseline - l.layout.lines[i].baseline, 20 * shippedFont().regular().lineHeight(), 1e-3f);
}

TEST(TextLayout, CutsAWordWiderThanTheLineAndKeepsEveryCharacter)
{
    auto l = lay("Supercalifragilistic", Vec2(60, 400));
    ASSERT_GT(l.layout.lines.size(), 2u);
    std::string joined;
    for (std::size_t i = 0; i < l.layout.lines.size(); ++i) {
        EXPECT_LE(l.layout.lines[i].width, 60.0f);
        EXPECT_FALSE(l.line(i).empty());
        joined += l.line(i);
    }
    // Joined without separators this time, because the cuts fall inside the word and must neither
    // drop nor add a character.
    EXPECT_EQ(joined, "Supercalifragilistic");
    // Narrower than one character still makes progress: one character per line.
    auto tiny = lay("abc", Vec2(1, 100));
    EXPECT_EQ(tiny.layout.lines.size(), 3u);
}

TEST(TextLayout, BreaksWithoutWrapAndEmptyLines)
{
    TextSettings noWrap;
    noWrap.wrap = false;
    auto wide = lay("The quick brown fox", Vec2(40, 100), noWrap);
    ASSERT_EQ(wide.layout.lines.size(), 1u);
    // Without wrapping the width of the area does not limit the line, which runs past 40.
    EXPECT_GT(wide.layout.lines[0].width, 40.0f);

    auto breaks = lay("a<br><br>b\nc", Vec2(400, 400), {}, 20, true);
    // Two break tags and one newline make three breaks and so four lines: a, an empty one, b and
    // c. The empty line keeps its own entry.
    ASSERT_EQ(breaks.layout.lines.size(), 4u);
    EXPECT_EQ(breaks.line(1), "");
    EXPECT_EQ(breaks.line(3), "c");
}

TEST(TextLayout, AlignmentPlacesLinesInTheRectangle)
{
    TextSettings centred;
    centred.alignment = TextAnchor::MiddleCenter;
    auto c = lay("Hi", Vec2(200, 100), centred);
    ASSERT_EQ(c.layout.lines.size(), 1u);
    const auto& line = c.layout.lines[0];
    // The space left over is split evenly between the two sides.
    float left = (200 - line.width) / 2;
    // The first glyph's pen position (its quad less its bearing) is at the centred line's start.
    EXPECT_NEAR(c.layout.quads.front().min.x - 20 * shippedFont().regular().glyph('H').planeMin.x, left, 1e-3f);
    // The block's middle is the rectangle's middle.
    float top = line.baseline + 20 * shippedFont().regular().ascent();
    // Baselines are measured upwards from the rectangle's lower edge, and the descent is added,
    // not subtracted, because it is negative for the part below the baseline. Font metrics are per
    // unit of size, hence the factor of 20.
    float bottom = line.baseline + 20 * shippedFont().regular().descent();
    EXPECT_NEAR((top + bottom) / 2, 50, 1e-3f);

    TextSettings lowerRight;
    lowerRight.alignment = TextAnchor::LowerRight;
    auto r = lay("Hi", Vec2(200, 100), lowerRight);
    // In the lower right corner the bottom of the line's descent rests on the rectangle's lower
    // edge, y = 0.
    EXPECT_NEAR(r.layout.lines[0].baseline + 20 * shippedFont().regular().descent(), 0, 1e-3f);
    // The pen starts where the line's width still fits before the right edge, at 200 less that
    // width.
    EXPECT_NEAR((200 - r.layout.lines[0].width), r.layout.quads.front().min.x - 20 * shippedFont().regular().glyph('H').planeMin.x, 1e-3f);
}

TEST(TextLayout, StylesPickTheirFacesAndSizesRaiseTheirLine)
{
    auto l = lay("<b>B</b><i>I</i>\n<size=40>big</size>", Vec2(400, 400), {}, 20, true);
    // Two letters on the first line and three on the second; the newline gives no quad.
    ASSERT_EQ(l.layout.quads.size(), 5u);
    EXPECT_NE(l.layout.quads[0].face, l.layout.quads[1].face);
    EXPECT_NE(l.layout.quads[0].face, &shippedFont().regular());
    // Bold comes from a face of its own here, so it is not imitated from the regular one.
    EXPECT_FALSE(l.layout.quads[0].fakeBold);
    float gap = l.layout.lines[0].baseline - l.layout.lines[1].baseline;
    const FontFace& regular = shippedFont().regular();
    // The gap is what the first line needs below its baseline at size 20, descent and line gap,
    // plus what the second needs above it at size 40. The regular face's metrics stand in for the
    // bold and italic ones of the first line, and the tolerance is wider than elsewhere in these
    // tests.
    EXPECT_NEAR(gap, 20 * (-regular.descent() + regular.lineGap()) + 40 * regular.ascent(), 0.5f);
}

TEST(FontFace, ShippedFacesBuildTheirAtlasAndMissingFilesNameThePath)
{
    const Font& font = shippedFont();
    FontFace& face = font.regular();
    const Glyph& a = face.glyph('a');
    EXPECT_TRUE(a.visible);
    EXPECT_GT(a.advance, 0.3f);
    EXPECT_FALSE(face.glyph(' ').visible);
    // A blank has nothing to draw but must still move the pen, or words would run together.
    EXPECT_GT(face.glyph(' ').advance, 0.2f);
    // Glyphs beyond ASCII are added on first use.
    for (char32_t c : {U'\u00e9', U'\u20ac'}) {
        // The revision is read before the glyph is asked for. The characters must be ones this
        // face has not been asked for yet, since a glyph it already holds would not raise the
        // revision.
        auto revision = face.atlas().revision();
        EXPECT_TRUE(face.glyph(c).visible);
        EXPECT_GT(face.atlas().revision(), revision);
        // The comma expression asks for the glyph again and then reads the revision: a repeated
        // request must leave the atlas as it is.
        EXPECT_EQ(face.atlas().revision(), (face.glyph(c), face.atlas().revision()));
    }
    // Negative kerning draws the pair closer together.
    EXPECT_LT(face.kerning('A', 'V'), 0.0f);

    try {
        AssetLibrary::load<Font>("fonts/NoSuchFace.ttf");
        FAIL() << "a missing font loaded";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find(AssetLibrary::pathOf("fonts/NoSuchFace.ttf")), std::string::npos) << e.what();
    }
}

TEST(FontFace, SceneNamingAMissingFontFailsToLoadWithItsPath)
{
    TempAssets assets;
    assets.write("scenes/panel.json", R"({"objects": [{"name": "Label", "components": [
        {"type": "Text", "text": "hello", "font": "fonts/Nowhere.ttf"}]}]})");
    try {
        loadSceneFile("panel");
        FAIL() << "the scene loaded";
    } catch (const SceneError& e) {
        std::string what = e.what();
        // The start of the message and the font's name are looked for separately, so the folder
        // between them does not have to be spelled out.
        EXPECT_NE(what.find("/Label: Text.font: font file not found: "), std::string::npos) << what;
        EXPECT_NE(what.find("fonts/Nowhere.ttf"), std::string::npos) << what;
    }
}

}
}
