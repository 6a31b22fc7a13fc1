// Nutrient charts: the special charts per region and the answers' layout.
#include "game/nutrient/nutrient_charts.h"

#include <cmath>

#include "engine/core/log.h"

namespace game::nutrient {

// Decides which two charts count as spoiled in a region and turns a finished deal into the answer
// list. dealCharts redraws until isSpecial is false, so hasNormalChart must first tell it whether
// that loop can end.
std::array<int, 2> specialCharts(int region)
{
    switch (region) {
    case 1: return {0, 1};
    case 2: return {4, 5};
    case 3: return {2, 3};
    default: return {5, 6};
    }
}

bool isSpecial(int region, int chart)
{
    auto special = specialCharts(region);
    return chart == special[0] || chart == special[1];
}

bool hasNormalChart(int region, int chartCount)
{
    for (int c = 0; c < chartCount; ++c)
        if (!isSpecial(region, c)) return true;
    return false;
}

void reportNoNormalChart(int region)
{
    pel::Log::write("Nutrient charts: region " + std::to_string(region) +
                    " has no normal chart to draw instead of a second spoiled sample");
}

void writeAnswers(const Deal& deal, const pel::List<int>& correctAnswers, pel::List<int>& correctData)
{
    for (int i = 0; i < SampleCount; ++i) {
        int c = deal.chart[static_cast<std::size_t>(i)];
        // For sample 1 with chart 3, nutrient 2 reads answer 4 * 3 + 2 = 14 and writes slot 1 + 4
        // * 2 = 9.
        for (int k = 0; k < NutrientCount; ++k)
            correctData[slot(i, k)] =
                i == deal.spoiled ? BadSampleAnswer : correctAnswers[static_cast<std::size_t>(4 * c + k)];
    }
}

}
