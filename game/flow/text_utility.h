// TextUtility: stateless clean-ups of UTF-8 text: the Unicode White_Space test, whitespace removal
// and the removal of everything that is not a letter, a digit or whitespace.
#pragma once

#include <string>
#include <string_view>

namespace game {

class TextUtility {
public:
    // True exactly for the code points with the Unicode White_Space property.
    static bool IsWhitespace(char32_t c);
    static std::string RemoveWhitespaces(std::string_view text);
    // Keeps letters and digits of every script and whitespace, in order.
    static std::string RemoveSpecialCharacters(std::string_view text);
};

}
