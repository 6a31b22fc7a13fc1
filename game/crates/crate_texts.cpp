// The crate task's texts.
#include "game/crates/crate_texts.h"

#include <algorithm>
#include <cstdio>

namespace game::crate_texts {

namespace {

// snprintf returns the length the whole line would have had, or a negative number on failure. The
// clamp to 0..63 turns a failure into an empty view and ends a cut line before its terminating
// zero. The view points into the caller's buffer, so it holds only until that buffer is written
// again.
std::string_view written(int length, std::span<char, BufferSize> buffer)
{
    return std::string_view(buffer.data(), static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(BufferSize) - 1)));
}

}

std::string_view startLine(int score, std::span<char, BufferSize> buffer)
{
    return written(std::snprintf(buffer.data(), buffer.size(), "%d Crates Collected", score), buffer);
}

std::string_view scoreLine(int score, std::span<char, BufferSize> buffer)
{
    return written(std::snprintf(buffer.data(), buffer.size(), "%d/6 Crates Secured", score), buffer);
}

std::string_view countdownLine(float timeLeft, std::span<char, BufferSize> buffer)
{
    // A frame far longer than a second can leave timeLeft below -1; the clock still stops at 0:00.
    int seconds = std::max(0, static_cast<int>(timeLeft));
    // 65.8 seconds left is cut to 65, giving 1 minute and rest 5; the ":0" pads it to "1:05".
    int minutes = seconds / 60;
    int rest = seconds % 60;
    return written(std::snprintf(buffer.data(), buffer.size(), "Time left : %d%s%d", minutes, rest <= 9 ? ":0" : ":", rest), buffer);
}

}
