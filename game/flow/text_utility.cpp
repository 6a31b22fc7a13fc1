// TextUtility: code points are decoded from UTF-8 and kept or dropped whole; letters and digits are
// classified by the C library's Unicode tables (the C.UTF-8 locale), which count the digits of
// every script with the letters.
#include "game/flow/text_utility.h"

#include <cwctype>

#include <locale.h>

#include "engine/ui/utf8.h"

namespace game {

namespace {

bool isLetterOrDigit(char32_t c)
{
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!unicode) return c < 0x80 && std::iswalnum(static_cast<wint_t>(c));
    return iswalnum_l(static_cast<wint_t>(c), unicode) != 0;
}

template <class Keep>
std::string keepIf(std::string_view text, Keep keep)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t begin = at;
        char32_t c = pel::ui::decodeUtf8(text, at);
        if (keep(c)) out.append(text.substr(begin, at - begin));
    }
    return out;
}

}

bool TextUtility::IsWhitespace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string TextUtility::RemoveWhitespaces(std::string_view text)
{
    return keepIf(text, [](char32_t c) { return !IsWhitespace(c); });
}

std::string TextUtility::RemoveSpecialCharacters(std::string_view text)
{
    return keepIf(text, [](char32_t c) { return c != pel::ui::replacementChar && (isLetterOrDigit(c) || IsWhitespace(c)); });
}

}
