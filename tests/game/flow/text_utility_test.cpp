// Text clean-ups: the White_Space set exactly, whitespace removal, and the removal of everything
// but letters, digits and whitespace in any script.
#include <gtest/gtest.h>

#include "game/flow/text_utility.h"

namespace game {
namespace {

TEST(TextUtility, IsWhitespaceHoldsExactlyForTheWhiteSpaceProperty)
{
    const char32_t white[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x2005, 0x200A,
                              0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (char32_t c : white) EXPECT_TRUE(TextUtility::IsWhitespace(c)) << std::hex << static_cast<unsigned>(c);
    // Neighbours of the ranges and look-alikes that are not White_Space.
    const char32_t notWhite[] = {0x08, 0x0E, 0x1F, 0x21, 0x84, 0x86, 0x9F, 0x1A0, 0x180E, 0x1FFF, 0x200B,
                                 0x200D, 0x2027, 0x202A, 0x2060, 0xFEFF, 0x2FFF, 0x3001, 'a', '0'};
    for (char32_t c : notWhite) EXPECT_FALSE(TextUtility::IsWhitespace(c)) << std::hex << static_cast<unsigned>(c);
}

TEST(TextUtility, RemoveWhitespacesDropsEveryWhiteSpaceCharacterAndKeepsTheRest)
{
    EXPECT_EQ(TextUtility::RemoveWhitespaces("pH 7.8\tat\r\n 200 m"), "pH7.8at200m");
    // No-break space, em space, ideographic space; the zero-width space is not White_Space.
    EXPECT_EQ(TextUtility::RemoveWhitespaces("a\u00A0b\u2003c\u3000d\u200Be"), "abcd\u200Be");
    EXPECT_EQ(TextUtility::RemoveWhitespaces(""), "");
}

TEST(TextUtility, RemoveSpecialCharactersKeepsLettersAndDigitsOfEveryScriptAndWhitespace)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Niskin-bottle #3: 7.8!", "Niskinbottle 3 78"},
        {"CO\u2082 (ppm) \u2192 420 \u00B0C", "CO ppm  420 C"},  // subscript two, arrow and degree sign dropped
        {"Ros\u00E9 mer, \u041C\u043E\u0440\u0435; \u6D77\u6D0B", "Ros\u00E9 mer \u041C\u043E\u0440\u0435 \u6D77\u6D0B"},
        {"\u0661\u0662\u0663 / \u0967\u0968", "\u0661\u0662\u0663  \u0967\u0968"},  // Arabic-Indic and Devanagari digits
        {"tab\there\u00A0nbsp", "tab\there\u00A0nbsp"},
        {"\xF0\x9F\x90\x8B whale", " whale"},  // an emoji is a symbol
    };
    for (const Case& c : cases) EXPECT_EQ(TextUtility::RemoveSpecialCharacters(c.in), c.out) << c.in;
}

}
}
