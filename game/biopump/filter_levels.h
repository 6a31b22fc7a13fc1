// The Biopump filter tables: each region's six transparency levels (a run draws all six without
// replacement) and the sampling depths that the levels stand for. Why the regions differ is written
// beside the region records (assets/data/regions/README.md).
#pragma once

#include <array>

namespace game::filter_levels {

inline constexpr int RegionCount = 4;
inline constexpr int SetSize = 6;
inline constexpr int Drawn = -1;

using LevelSet = std::array<int, SetSize>;

// 0 North Atlantic, 1 Sargasso Sea, 2 Benguela upwelling, 3 Ross Sea.
inline constexpr std::array<LevelSet, RegionCount> regionSets{{
    {1, 1, 7, 2, 2, 3},
    {1, 2, 2, 6, 5, 6},
    {2, 3, 7, 4, 7, 5},
    {1, 3, 3, 7, 7, 4},
}};

}
