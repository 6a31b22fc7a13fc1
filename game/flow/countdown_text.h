// The countdown line of the Nutrient and Ocean acidification managers: a message, then minutes and
// two-digit seconds ("2:05"), written into the label's own text so that a frame allocates nothing.
#pragma once

#include <string>
#include <string_view>

namespace game {

// out := message + m + ":" + ss, with m = floor(t / 60) and s = floor(t mod 60); a negative part
// shows as 0 (so a countdown past its end reads 0:00).
void writeCountdown(std::string& out, std::string_view message, float seconds);

}
