// Dealing the nutrient charts (at most one spoiled sample), where the answers go, the countdown
// clock, and the chart data against the region records' answers.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/flow/countdown_text.h"
#include "game/nutrient/nutrient_charts.h"

namespace game::nutrient {
namespace {

// Hands out the given draws in order.
struct Draws {
    std::vector<int> values;
    std::size_t next = 0;
    // The bound passed in is ignored. at() throws once the list runs out, so a dealer that draws
    // more often than a test foresees fails there instead of looping on.
    int operator()(int) { return values.at(next++); }
};

TEST(NutrientCharts, ASecondSpecialDrawIsDrawnAgainUntilItIsNormal)
{
    // Region 0's special charts are 5 and 6: the first sample keeps its 6, the third's 5 and 6 are redrawn.
    Draws draws{{6, 2, 5, 6, 3, 0}};
    Deal deal = dealCharts(0, 7, draws);
    EXPECT_EQ(deal.chart, (std::array<int, 4>{6, 2, 3, 0}));
    EXPECT_EQ(deal.spoiled, 0);
    // Six draws for four samples: one each, plus one for each of the two rejected values.
    EXPECT_EQ(draws.next, draws.values.size());

    // Charts 0 and 1 are the special ones in region 1. Sample 0 keeps its 0, the 1 is rejected,
    // and 2, 3 and 4 fill the remaining samples.
    Draws normal{{0, 1, 2, 3, 4}};
    EXPECT_EQ(dealCharts(1, 7, normal).spoiled, 0);
    // No special chart comes up here, and -1 stands for no spoiled sample, since 0 is a valid
    // sample index.
    Draws none{{2, 3, 4, 6}};
    EXPECT_EQ(dealCharts(1, 7, none).spoiled, -1);
}

TEST(NutrientCharts, ARegionWithOnlySpecialChartsKeepsItsDrawsInsteadOfDrawingForEver)
{
    pel::Log::Capture log;
    // Exactly four values, so a single redraw would run past the end and throw.
    Draws draws{{0, 1, 0, 1}};
    Deal deal = dealCharts(1, 2, draws);
    EXPECT_EQ(deal.chart, (std::array<int, 4>{0, 1, 0, 1}));
    EXPECT_TRUE(log.containsPart("region 1 has no normal chart"));
}

TEST(NutrientCharts, AnswersGoToSamplePlusFourTimesNutrientAndASpoiledSampleAnswersThree)
{
    // Chart c's answers are 10c + k, so each slot shows where it came from.
    pel::List<int> answers;
    for (int c = 0; c < 7; ++c)
        for (int k = 0; k < 4; ++k) answers.push_back(10 * c + k);
    // Sample 1 is the spoiled one and holds chart 6, so 60 to 63 must not appear in the result;
    // its four slots hold 3 instead.
    Deal deal;
    deal.chart = {1, 6, 2, 4};
    deal.spoiled = 1;
    pel::List<int> correct(16);
    writeAnswers(deal, answers, correct);
    EXPECT_EQ(std::vector<int>(correct.begin(), correct.end()),
              (std::vector<int>{10, 3, 20, 40, 11, 3, 21, 41, 12, 3, 22, 42, 13, 3, 23, 43}));
    // Sample 1, nutrient 1: 1 + 4 * 1 = 5.
    EXPECT_EQ(slot(1, 1), 5u);
}

TEST(NutrientCharts, TheClockShowsMinutesAndTwoDigitSecondsAndNoNegatives)
{
    struct Case {
        double seconds;
        const char* shown;
    };
    // Fractions are cut, not rounded: 59.99 stays at 0:59 and 125.7 gives 2 * 60 + 5. Below zero
    // the clock stays at 0:00.
    for (Case c : {Case{125.7, "T: 2:05"}, Case{600, "T: 10:00"}, Case{59.99, "T: 0:59"}, Case{70, "T: 1:10"},
                   Case{0.01, "T: 0:00"}, Case{-0.5, "T: 0:00"}, Case{-75, "T: 0:00"}}) {
        std::string line;
        writeCountdown(line, "T: ", static_cast<float>(c.seconds));
        EXPECT_EQ(line, c.shown) << c.seconds;
    }
}

nlohmann::json readJson(const std::string& path)
{
    std::ifstream in(path);
    // ASSERT_TRUE cannot be used in a function that returns a value. A file that fails to open is
    // recorded here with its path, and the parse then throws.
    EXPECT_TRUE(in) << path;
    return nlohmann::json::parse(in);
}

TEST(NutrientCharts, EveryRegionsAnswersFollowFromItsChartsAndItsSpecialChartsRunOffTheScale)
{
    const std::string root = PELAGORA_TEST_DIR "/..";
    nlohmann::json charts = readJson(root + "/tools/make_charts/charts/nutrient_charts.json");
    const char* records[4] = {"0_north_atlantic", "1_sargasso_sea", "2_benguela_upwelling", "3_southern_ocean"};
    for (int r = 0; r < 4; ++r) {
        nlohmann::json record = readJson(root + "/assets/data/regions/" + records[r] + ".json");
        const auto& images = record.at("nutrientImages");
        const auto& answers = record.at("correctAnswers");
        // These two stop the test on failure, because the loops below index both arrays by chart
        // and nutrient.
        ASSERT_GE(images.size(), 7u) << records[r];
        ASSERT_EQ(answers.size(), 4 * images.size()) << records[r];
        for (std::size_t c = 0; c < images.size(); ++c) {
            std::string file = "nutrient/chart_" + std::to_string(r) + "_" + std::to_string(c) + ".png";
            EXPECT_EQ(images[c].get<std::string>(), "textures/" + file);
            const nlohmann::json* chart = nullptr;
            for (const auto& candidate : charts.at("charts"))
                if (candidate.at("file") == file) chart = &candidate;
            ASSERT_NE(chart, nullptr) << file;
            const auto& panels = charts.at("sets").at(chart->at("set").get<std::string>());
            bool offScale = false;
            for (std::size_t k = 0; k < 4; ++k) {
                double v = chart->at("values").at(k).get<double>();
                double low = panels[k].at("bands")[0].get<double>(), high = panels[k].at("bands")[1].get<double>();
                offScale = offScale || v > panels[k].at("max").get<double>();
                // A value on a boundary belongs to the band above it: v equal to low gives 1, v
                // equal to high gives 2.
                int band = v < low ? 0 : v < high ? 1 : 2;
                // A special chart expects the bad-sample answer for all four nutrients, even those
                // whose own value is within the scale.
                int expected = isSpecial(r, static_cast<int>(c)) ? BadSampleAnswer : band;
                EXPECT_EQ(answers[4 * c + k].get<int>(), expected) << file << " nutrient " << k;
            }
            // One nutrient above its panel's maximum is enough to set offScale. The equality works
            // both ways: a normal chart must stay within all four scales.
            EXPECT_EQ(offScale, isSpecial(r, static_cast<int>(c))) << file;
        }
    }
}

}
}
