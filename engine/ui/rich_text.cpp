// The rich-text parser: tokens first, then opening and closing tags paired per tag name, so that a
// tag without its partner can be shown as written instead of styling the rest of the text.
#include "engine/ui/rich_text.h"

#include <array>
#include <charconv>
#include <cctype>
#include <string>

#include "engine/ui/utf8.h"

namespace pel::ui {
namespace {

// Count is not a tag: it sizes the per-name counters in pairTags, so new names go before it.
enum class TagName { Bold, Italic, Color, Size, Break, Count };

// A run of text or one tag, as byte offsets into the parsed text. A tag's range includes its
// brackets, so an unpaired one can be copied out as written: in "a<b>" the text is 0 to 1 and the
// tag 1 to 4.
struct Token {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool isTag = false;
    bool closing = false;
    TagName name = TagName::Bold;
    Color color;
    float size = 0;
    bool percent = false;
    // Tags only: paired with its partner (or a <br>); unpaired tags print as text.
    bool paired = false;
};

bool equalsLower(std::string_view a, std::string_view lower)
{
    if (a.size() != lower.size()) return false;
    // The cast is needed because std::tolower is undefined for negative values, which bytes of
    // non-ASCII text can be in a plain char.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != lower[i]) return false;
    return true;
}

// Strips one matching pair of quotes; a lone or mismatched quote stays, and the value parsers then
// refuse it.
std::string_view unquote(std::string_view v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

bool parseHexColor(std::string_view v, Color& out)
{
    if ((v.size() != 7 && v.size() != 9) || v[0] != '#') return false;
    float channels[4] = {1, 1, 1, 1};
    // Seven characters give three passes and nine give four, so without an alpha pair that channel
    // keeps its 1. "#ff8000" becomes 1, 128/255 (about 0.5), 0, 1.
    for (std::size_t c = 0; c * 2 + 1 < v.size(); ++c) {
        int value = 0;
        auto digits = v.substr(1 + c * 2, 2);
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + 2, value, 16);
        if (ec != std::errc() || ptr != digits.data() + 2) return false;
        channels[c] = static_cast<float>(value) / 255.0f;
    }
    out = Color{channels[0], channels[1], channels[2], channels[3]};
    return true;
}

bool parseSize(std::string_view v, float& size, bool& percent)
{
    percent = !v.empty() && v.back() == '%';
    if (percent) v.remove_suffix(1);
    if (v.empty()) return false;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
    // The whole value must be used up, so "20px" fails. The bounds also refuse "nan" and "inf",
    // which from_chars accepts.
    return ec == std::errc() && ptr == v.data() + v.size() && size > 0 && size < 1e6f;
}

// The inside of <...>: "b", "/b", "color=#ff0000", "size=20", "br", "br/".
bool parseTag(std::string_view inside, Token& tag)
{
    tag.closing = !inside.empty() && inside.front() == '/';
    if (tag.closing) inside.remove_prefix(1);
    std::string_view name = inside, value;
    bool hasValue = false;
    if (auto eq = inside.find('='); eq != std::string_view::npos) {
        name = inside.substr(0, eq);
        value = unquote(inside.substr(eq + 1));
        hasValue = true;
    }
    if (equalsLower(name, "b")) tag.name = TagName::Bold;
    else if (equalsLower(name, "i")) tag.name = TagName::Italic;
    else if (equalsLower(name, "color")) tag.name = TagName::Color;
    else if (equalsLower(name, "size")) tag.name = TagName::Size;
    else if (equalsLower(name, "br") || equalsLower(name, "br/") || equalsLower(name, "br /")) tag.name = TagName::Break;
    else return false;

    // A break stands alone, so "</br>" and "<br=1>" are refused and stay text.
    if (tag.name == TagName::Break) return !tag.closing && !hasValue;
    bool wantsValue = !tag.closing && (tag.name == TagName::Color || tag.name == TagName::Size);
    // Only an opening color or size takes a value, and it must have one: "b=1", "/size=20" and a
    // bare "color" all fail here.
    if (hasValue != wantsValue) return false;
    if (tag.name == TagName::Color && wantsValue) return parseHexColor(value, tag.color);
    if (tag.name == TagName::Size && wantsValue) return parseSize(value, tag.size, tag.percent);
    return true;
}

// Cuts the text into tokens that cover it from end to end with no gaps, which lets parseText
// reproduce whatever is not styling. Searching bytes for '<' and '>' works on UTF-8, since the
// bytes of multi-byte characters are all above the ASCII range.
void tokenize(std::string_view text, std::vector<Token>& tokens)
{
    std::size_t textStart = 0, at = 0;
    auto flushText = [&](std::size_t end) {
        if (end > textStart) tokens.push_back(Token{textStart, end});
    };
    while (at < text.size()) {
        if (text[at] != '<') {
            ++at;
            continue;
        }
        std::size_t close = text.find('>', at + 1);
        std::size_t nextOpen = text.find('<', at + 1);
        Token tag;
        // Unterminated (no '>' before the next '<') or unknown: the '<' is ordinary text.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close) ||
            !parseTag(text.substr(at + 1, close - at - 1), tag)) {
            // textStart stays where it is, so the refused '<' joins the text run around it: "a <
            // b" ends up as one token.
            ++at;
            continue;
        }
        flushText(at);
        tag.begin = at;
        tag.end = close + 1;
        tag.isTag = true;
        tag.paired = tag.name == TagName::Break;
        tokens.push_back(tag);
        at = textStart = close + 1;
    }
    flushText(text.size());
}

// A closing tag pairs with the latest unpaired opening tag of its name.
void pairTags(std::vector<Token>& tokens, std::vector<std::size_t>& open)
{
    // How many entries of open each name still has; a stray closing tag is then skipped without
    // searching the list.
    std::array<std::size_t, static_cast<std::size_t>(TagName::Count)> depth{};
    open.clear();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (!t.isTag || t.name == TagName::Break) continue;
        if (!t.closing) {
            open.push_back(i);
            ++depth[static_cast<std::size_t>(t.name)];
            continue;
        }
        if (depth[static_cast<std::size_t>(t.name)] == 0) continue;
        // Searches from the latest opening tag and passes over other names, so tags may overlap:
        // in "<b><i>x</b></i>" both pairs match. In "<b>one<b>two</b>" the second <b> is paired
        // and the first prints as text.
        for (std::size_t k = open.size(); k-- > 0;) {
            Token& candidate = tokens[open[k]];
            if (candidate.name != t.name) continue;
            candidate.paired = t.paired = true;
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
            --depth[static_cast<std::size_t>(t.name)];
            break;
        }
    }
}

// The styles in force at one point of the text. Bold and italic only need a nesting count; colours
// and sizes need stacks, because closing one brings back the value outside it.
struct StyleState {
    int bold = 0;
    int italic = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
};

void appendText(std::string_view text, const StyleState& state, const BaseStyle& base, std::vector<StyledChar>& out)
{
    std::size_t at = 0;
    while (at < text.size()) {
        StyledChar c;
        // decodeUtf8 moves at forward; nothing else in this loop does.
        c.code = decodeUtf8(text, at);
        // Dropped so that "\r\n" gives a single line break.
        if (c.code == '\r') continue;
        c.bold = base.bold || state.bold > 0;
        c.italic = base.italic || state.italic > 0;
        c.hasColor = !state.colors.empty();
        if (c.hasColor) c.color = state.colors.back();
        c.size = state.sizes.empty() ? base.size : state.sizes.back();
        out.push_back(c);
    }
}

}

void parseText(std::string_view text, bool rich, const BaseStyle& base, std::vector<StyledChar>& out)
{
    out.clear();
    StyleState state;
    if (!rich) {
        appendText(text, state, base, out);
        return;
    }
    // Parsing runs only when a label's text changes, so these may allocate.
    std::vector<Token> tokens;
    std::vector<std::size_t> open;
    tokenize(text, tokens);
    pairTags(tokens, open);

    for (const Token& t : tokens) {
        if (!t.isTag || !t.paired) {
            appendText(text.substr(t.begin, t.end - t.begin), state, base, out);
            continue;
        }
        switch (t.name) {
        case TagName::Break: {
            StyledChar brk;
            brk.code = '\n';
            // The break carries the size in force, as a '\n' typed at the same place would.
            brk.size = state.sizes.empty() ? base.size : state.sizes.back();
            out.push_back(brk);
            break;
        }
        case TagName::Bold: state.bold += t.closing ? -1 : 1; break;
        case TagName::Italic: state.italic += t.closing ? -1 : 1; break;
        case TagName::Color:
            // The stack cannot be empty here: pairTags marks a closing tag as paired only together
            // with an earlier opening one, whose colour was pushed. The same holds for sizes.
            if (t.closing) state.colors.pop_back();
            else state.colors.push_back(t.color);
            break;
        case TagName::Size:
            if (t.closing) {
                state.sizes.pop_back();
            } else {
                float current = state.sizes.empty() ? base.size : state.sizes.back();
                // A percentage applies to the size around the tag, so nested ones multiply: with a
                // base of 14, 200% gives 28 and 50% inside it gives 14 again.
                state.sizes.push_back(t.percent ? current * t.size / 100.0f : t.size);
            }
            break;
        case TagName::Count: break;
        }
    }
}

}
