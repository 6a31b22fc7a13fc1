// The progress store's keys, and the read of a stored index (region or sea state) that must lie in
// 0..3: anything else, from an old or hand-edited store, reads as 0 and is reported once.
#pragma once

#include <string_view>

namespace game::keys {

inline constexpr std::string_view CurrentLevel = "Current Level";
inline constexpr std::string_view Location = "Location";
inline constexpr std::string_view SeaSick = "SeaSick";
inline constexpr std::string_view DesktopSeaSick = "Sea Sick";
inline constexpr std::string_view MusicVolume = "MusicVolume";
inline constexpr std::string_view OAStage = "OAStage";
inline constexpr std::string_view Nutrient = "nutrient";

// Regions and sea states both run 0..3.
inline constexpr int IndexCount = 4;

// The stored index under key, or 0 when it is absent or outside 0..3. A bad value is logged the first
// time it is read (again only if the key later holds another bad value); the store is left as it is.
int readIndex(std::string_view key);

// Forgets which bad values were reported (tests).
void resetIndexReports();

}
