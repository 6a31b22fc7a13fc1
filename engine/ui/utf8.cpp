// UTF-8 decoding: overlong forms, surrogates and truncated sequences become U+FFFD.
#include "engine/ui/utf8.h"

namespace pel::ui {

char32_t decodeUtf8(std::string_view text, std::size_t& at)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at++);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t code = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, code = lead & 0x07, smallest = 0x10000;
    } else {
        return replacementChar;
    }
    for (int i = 0; i < extra; ++i) {
        // A truncated sequence: resume at the byte that broke it.
        if (at >= text.size() || (byte(at) & 0xC0) != 0x80) return replacementChar;
        code = (code << 6) | (byte(at++) & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return replacementChar;
    return code;
}

}
