// The countdown line: minutes and seconds of a float time, without allocating once the text has room.
#include "game/flow/countdown_text.h"

#include <charconv>
#include <cmath>

namespace game {

void writeCountdown(std::string& out, std::string_view message, float seconds)
{
    float minutes = std::floor(seconds / 60.0f);
    float rest = std::floor(std::fmod(seconds, 60.0f));
    // A time far beyond any countdown is shown at a bound rather than overflowing the conversion.
    long long m = minutes < 0 || std::isnan(minutes) ? 0 : static_cast<long long>(std::fmin(minutes, 1e9f));
    long long s = rest < 0 || std::isnan(rest) ? 0 : static_cast<long long>(rest);
    char digits[48];
    char* end = std::to_chars(digits, digits + 24, m).ptr;
    *end++ = ':';
    if (s < 10) *end++ = '0';
    end = std::to_chars(end, digits + sizeof digits, s).ptr;
    out.assign(message);
    out.append(digits, end);
}

}
