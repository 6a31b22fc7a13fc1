// Keyboard keys by their physical place, and their names in binding files and scripts:
//   a..z, 0..9, space, enter, escape, tab, backspace, leftShift, rightShift, leftCtrl, rightCtrl,
//   leftAlt, rightAlt, leftArrow, rightArrow, upArrow, downArrow, f1..f12, backquote, minus,
//   equals, leftBracket, rightBracket, backslash, semicolon, quote, comma, period, slash, insert,
//   delete, home, end, pageUp, pageDown, capsLock, pause.
// Names are matched ignoring letter case; keyName gives the spelling above.
#pragma once

#include <optional>
#include <string_view>

namespace pel {

enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Enter, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Backquote, Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Comma, Period, Slash,
    Insert, Delete, Home, End, PageUp, PageDown, CapsLock, Pause,
    Count
};

constexpr int keyCount = static_cast<int>(Key::Count);

std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key key);

enum class MouseButton { Left, Right, Middle, Count };

constexpr int mouseButtonCount = static_cast<int>(MouseButton::Count);

// "left", "right", "middle" (ignoring case).
std::optional<MouseButton> mouseButtonFromName(std::string_view name);

}
