// The crate task's lines: the countdown's minutes and padded seconds, and the score line's fixed "/6".
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/crates/crate_texts.h"

namespace game {
namespace {

TEST(CrateTexts, CountdownReadsWholeMinutesAndPaddedSeconds)
{
    const std::pair<float, const char*> cases[] = {
        {360, "Time left : 6:00"},  {359.98f, "Time left : 5:59"}, {65, "Time left : 1:05"},
        {10, "Time left : 0:10"},   {9.99f, "Time left : 0:09"},   {9, "Time left : 0:09"},
        {0.5f, "Time left : 0:00"}, {-0.01f, "Time left : 0:00"},  {-0.99f, "Time left : 0:00"},
        {600, "Time left : 10:00"}, {3599.5f, "Time left : 59:59"}, {60.9f, "Time left : 1:00"},
        // A frame longer than a second past the end still reads as the end.
        {-1.5f, "Time left : 0:00"},
    };
    std::array<char, crate_texts::BufferSize> buffer{};
    for (auto [seconds, text] : cases) EXPECT_EQ(crate_texts::countdownLine(seconds, buffer), text) << seconds;
}

TEST(CrateTexts, ScoreLinesCarryTheFixedSix)
{
    std::array<char, crate_texts::BufferSize> buffer{};
    EXPECT_EQ(crate_texts::startLine(0, buffer), "0 Crates Collected");
    const std::pair<int, const char*> cases[] = {{0, "0/6 Crates Secured"}, {1, "1/6 Crates Secured"},
                                                 {6, "6/6 Crates Secured"}, {7, "7/6 Crates Secured"},
                                                 {-1, "-1/6 Crates Secured"}};
    for (auto [score, text] : cases) EXPECT_EQ(crate_texts::scoreLine(score, buffer), text) << score;
}

}
}
