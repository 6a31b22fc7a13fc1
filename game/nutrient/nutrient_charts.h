// The nutrient charts that a lab run deals to its four samples (at most one of them a spoiled
// sample), and where each sample's four answers go in the manager's list.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/list.h"

namespace game::nutrient {

inline constexpr int SampleCount = 4;
inline constexpr int NutrientCount = 4;
// Every answer of a spoiled sample.
inline constexpr int BadSampleAnswer = 3;
// The first sample's number on its bottle and in the verdict lines.
inline constexpr int FirstSampleId = 42;

// The two charts of a region (0..3) that show a spoiled sample.
std::array<int, 2> specialCharts(int region);
bool isSpecial(int region, int chart);

// Where nutrient k of sample i sits in correctData and playerData.
constexpr std::size_t slot(int sample, int nutrient) { return static_cast<std::size_t>(sample + SampleCount * nutrient); }

struct Deal {
    std::array<int, SampleCount> chart{};
    // The sample that got a special chart, or -1.
    int spoiled = -1;
};

// Draws a chart for each sample; draw(n) is uniform in 0..n-1. A second special chart is drawn
// again until it is a normal one. A region without a normal chart keeps what it drew (and says
// so) rather than drawing for ever.
template <class Draw>
Deal dealCharts(int region, int chartCount, Draw&& draw);

// correctData[slot(i, k)] := the region's answer k for sample i's chart, or 3 for the spoiled one.
void writeAnswers(const Deal& deal, const pel::List<int>& correctAnswers, pel::List<int>& correctData);

bool hasNormalChart(int region, int chartCount);
void reportNoNormalChart(int region);

template <class Draw>
Deal dealCharts(int region, int chartCount, Draw&& draw)
{
    Deal deal;
    bool canRedraw = hasNormalChart(region, chartCount);
    if (!canRedraw) reportNoNormalChart(region);
    for (int i = 0; i < SampleCount; ++i) {
        int c = draw(chartCount);
        if (isSpecial(region, c)) {
            if (deal.spoiled < 0) deal.spoiled = i;
            else if (canRedraw)
                while (isSpecial(region, c)) c = draw(chartCount);
        }
        deal.chart[static_cast<std::size_t>(i)] = c;
    }
    return deal;
}

}
