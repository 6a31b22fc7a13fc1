// Key and mouse button names.
#include "engine/input/key.h"

#include <array>

#include "engine/input/detail/text.h"

namespace pel {
namespace {

// The position of a name is the numeric value of its Key, so this list and the enum must keep the
// same order: "a" is 0, "z" 25, "0" 26 and "space" 36. A key inserted in one must go to the same
// place in the other, or every later name shifts to the wrong key.
constexpr std::array<std::string_view, keyCount> keyNames{
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w",
    "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "space", "enter", "escape", "tab", "backspace",
    "leftShift", "rightShift", "leftCtrl", "rightCtrl", "leftAlt", "rightAlt",
    "leftArrow", "rightArrow", "upArrow", "downArrow",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "backquote", "minus", "equals", "leftBracket", "rightBracket", "backslash", "semicolon", "quote", "comma", "period",
    "slash",
    "insert", "delete", "home", "end", "pageUp", "pageDown", "capsLock", "pause",
};

// Indexed by MouseButton in the same way: left 0, right 1, middle 2.
constexpr std::array<std::string_view, mouseButtonCount> buttonNames{"left", "right", "middle"};

}

std::optional<Key> keyFromName(std::string_view name)
{
    for (std::size_t i = 0; i < keyNames.size(); ++i)
        if (input::detail::equalsIgnoringCase(keyNames[i], name)) return static_cast<Key>(i);
    return std::nullopt;
}

// A value outside the table, such as Key::Count, gives "?". A negative one does too, as the cast
// to size_t makes it huge.
std::string_view keyName(Key key)
{
    auto i = static_cast<std::size_t>(key);
    return i < keyNames.size() ? keyNames[i] : std::string_view("?");
}

std::optional<MouseButton> mouseButtonFromName(std::string_view name)
{
    for (std::size_t i = 0; i < buttonNames.size(); ++i)
        if (input::detail::equalsIgnoringCase(buttonNames[i], name)) return static_cast<MouseButton>(i);
    return std::nullopt;
}

}
