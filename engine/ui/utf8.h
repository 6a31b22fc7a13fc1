// UTF-8 decoding for labels: one code point at a time, invalid bytes read as U+FFFD.
#pragma once

#include <cstddef>
#include <string_view>

namespace pel::ui {

inline constexpr char32_t replacementChar = 0xFFFD;

// The code point that starts at text[at]; advances at past it (always by at least one byte).
char32_t decodeUtf8(std::string_view text, std::size_t& at);

}
