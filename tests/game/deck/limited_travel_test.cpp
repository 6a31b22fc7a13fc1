// The deck machines' travel limit: a part stops in the first frame whose step reaches or passes the
// limit in its direction, and a rate of 0 never moves it.
#include <gtest/gtest.h>

#include "game/deck/limited_travel.h"

namespace game {
namespace {

struct Travel {
    const char* what;
    pel::Vec2 limit;
    float rate;
    float dt;
    float start;
    int frames;
    float end;
};

TEST(LimitedTravel, StopsOneStepPastItsLimitAndNeverMovesAtRateZero)
{
    const Travel cases[] = {
        {"20 deg/s toward 45 stops after the frame that reaches 45", {-30, 45}, 20, 0.1f, 0, 100, 46},
        {"the same the other way stops after passing -30", {-30, 45}, -20, 0.1f, 0, 100, -30},
        {"a step landing past the limit is kept", {-30, 45}, 20, 0.3f, 0, 100, 48},
        {"a rate of 0 never moves", {-30, 45}, 0, 0.1f, 0, 100, 0},
        {"at its greatest travel it does not go further", {-30, 45}, 20, 0.1f, 45, 10, 45},
        {"from the greatest travel the opposite rate moves at once", {-30, 45}, -20, 0.1f, 45, 1, 43},
        {"steps summing to just short of the limit take one more", {0, 1.2f}, 0.3f, 0.5f, 0, 100, 1.35f},
    };
    for (const Travel& c : cases) {
        SCOPED_TRACE(c.what);
        float travelled = c.start;
        float moved = 0;
        for (int i = 0; i < c.frames; ++i) moved += deck::limitedTravelStep(c.limit, c.rate, c.dt, travelled);
        EXPECT_NEAR(travelled, c.end, 1e-4f);
        EXPECT_NEAR(moved, c.end - c.start, 1e-4f);
    }
}

}
}
