// The frame-rate read-out: slow exponential smoothing toward the whole frames per second, and its
// text, also for frame times that give no finite rate.
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/performance_manager.h"

namespace game {
namespace {

TEST(PerformanceManager, MovesAFiftiethOfAPercentPerFrameTowardTheWholeFrameRate)
{
    PerformanceManager read;
    EXPECT_FLOAT_EQ(read._fps, 60);
    // 1 / 0.033 = 30.3, truncated to 30.
    EXPECT_EQ(read.step(0.033f), "FPS: 59");
    EXPECT_FLOAT_EQ(read._fps, 60 + (30 - 60) * 0.0005f);
    for (int i = 1; i < 2000; ++i) read.step(0.033f);
    // After 2000 frames about 63 % of the change is covered: 60 - 30 * (1 - 0.9995^2000).
    double expected = 60 - 30 * (1 - std::pow(0.9995, 2000));
    EXPECT_NEAR(read._fps, expected, 0.01);
    EXPECT_EQ(read.step(0.033f), "FPS: " + std::to_string(static_cast<int>(read._fps)));
}

TEST(PerformanceManager, AZeroFrameTimeKeepsTheReadOutFinite)
{
    PerformanceManager read;
    read.step(0);
    EXPECT_TRUE(std::isfinite(read._fps));
    EXPECT_GT(read._fps, 60);
}

}
}
