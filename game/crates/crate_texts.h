// The crate task's texts: the score line, the countdown line and the two result texts. The
// countdown and score lines are written into a caller's buffer so the per-frame refresh allocates
// nothing.
#pragma once

#include <span>
#include <string_view>

namespace game::crate_texts {

inline constexpr std::string_view TooFew = "Oops! You weren't able to secure all the crates in time. Try again";
inline constexpr std::string_view AllSecured =
    "Good job! Everything is now secure. Head back to the computer room to start the science tasks!";

// Room for the longest line either writer makes.
inline constexpr std::size_t BufferSize = 64;

// "0 Crates Collected": the line before anything has changed.
std::string_view startLine(int score, std::span<char, BufferSize> buffer);
// "3/6 Crates Secured": the 6 is part of the text, whatever the number required.
std::string_view scoreLine(int score, std::span<char, BufferSize> buffer);
// "Time left : 5:59" from the seconds left, cut to whole seconds toward zero; below a whole second
// under zero it still reads 0:00.
std::string_view countdownLine(float timeLeft, std::span<char, BufferSize> buffer);

}
