// Rich text: a label's text decoded into styled characters. The tags are <b>, <i>,
// <color=#rrggbb> (or #rrggbbaa), <size=N> (canvas units) or <size=N%>, and <br>; each styled tag
// needs its closing </b>, </i>, </color>, </size>. A tag that is malformed, unknown, never closed
// or closed without being opened stays in the text as it is written.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace pel::ui {

struct StyledChar {
    char32_t code = 0;
    bool bold = false;
    bool italic = false;
    // Without a colour tag the label's own colour is used.
    bool hasColor = false;
    Color color;
    float size = 0;
};

struct BaseStyle {
    float size = 14;
    bool bold = false;
    bool italic = false;
};

// Fills out (reusing its storage) with the characters of text. Without rich, tags are plain text;
// a line break is the character '\n' either way (<br> becomes one).
void parseText(std::string_view text, bool rich, const BaseStyle& base, std::vector<StyledChar>& out);

}
