// The desktop movement's own gravity and jump, per frame as the playing state runs it.
#include <gtest/gtest.h>

#include "game/player/desktop/web_movement_script.h"
#include "player_fixture.h"

namespace game {
namespace {

// The player prefab standing on a 4 m floor whose edge is 1 m ahead.
struct Walker {
    test::PlayerWorld world;
    pel::GameObject* desktop = nullptr;
    Web_MovementScript* movement = nullptr;

    Walker()
    {
        pel::ProgressStore::current().setInt("Sea Sick", 3);
        world.block("Floor", {0, -0.5f, -1}, {4, 1, 4});
        pel::GameObject& player = world.prefab("player", {0, 0, 0});
        desktop = &player.transform().find("Desktop Player")->gameObject();
        movement = desktop->getComponent<Web_MovementScript>();
        world.begin();
        world.frames(2);
    }
    float height() const { return desktop->transform().position().y; }
};

TEST(WebMovement, AJumpRisesALittleUnderItsSpeedFirstAndLessEachStepAfter)
{
    Walker w;
    w.world.hold("space", true);
    w.world.frame();
    w.world.hold("space", false);
    EXPECT_FLOAT_EQ(w.movement->velocity.y, 0.05f);  // shows from the next step

    float previous = w.height();
    float lastRise = 1;
    for (int step = 0; step < 20; ++step) {
        w.world.frame();
        float rise = w.height() - previous;
        previous = w.height();
        if (step == 0) {
            EXPECT_NEAR(rise, 0.05f - 0.0981f * 0.02f, 1e-5f);
        }
        if (rise <= 0) break;
        EXPECT_LT(rise, lastRise);
        EXPECT_LT(rise, 0.05f);
        lastRise = rise;
    }
}

TEST(WebMovement, AJumpInTheAirSetsTheJumpSpeedAgain)
{
    Walker w;
    w.world.press("space");
    w.world.frames(5);
    ASSERT_GT(w.height(), 0.15f);
    ASSERT_LT(w.movement->velocity.y, 0.05f);
    w.world.hold("space", true);
    w.world.frame();
    w.world.hold("space", false);
    EXPECT_FLOAT_EQ(w.movement->velocity.y, 0.05f);
}

TEST(WebMovement, StandingLongThenWalkingOffALedgeDropsAtTheAccumulatedSpeedAtOnce)
{
    Walker w;
    w.world.frames(250);  // 5 s on the floor: the vertical speed is never reset on landing
    EXPECT_NEAR(w.movement->velocity.y, -0.0981f * 0.02f * 252, 1e-4f);
    EXPECT_NEAR(w.height(), 0, 0.03f);

    w.world.hold("w", true);
    float previous = w.height();
    float drop = 0;
    // The capsule's round foot eases over the edge for a frame or two first.
    for (int i = 0; i < 200 && drop < 0.05f; ++i) {
        w.world.frame();
        drop = previous - w.height();
        previous = w.height();
    }
    w.world.hold("w", false);
    previous = w.height();
    w.world.frame();
    drop = previous - w.height();
    // Clear of the edge, a frame falls by the whole per-frame speed at once.
    EXPECT_GT(drop, 0.49f);
    EXPECT_NEAR(drop, -w.movement->velocity.y, 0.01f);
}

}
}
