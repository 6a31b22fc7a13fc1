// The ship's roll: the worked angles, state selection and levelling.
#include <gtest/gtest.h>

#include "game/ocean/rotate_boat.h"
#include "support/frame_runner.h"

namespace game {
namespace {

TEST(RotateBoat, RollsSmoothlyBetweenBothSides)
{
    RotateBoat boat;
    boat.seaStateMagnitude = 0.5f;
    boat.maxRotation = 2;
    // One swing from side to side takes 1 / seaStateMagnitude = 2 s and eases as a smoothstep: at
    // t = 0.5, p = 0.25 gives 3p^2 - 2p^3 = 0.15625, so the angle is -2 + 4 * 0.15625 = -1.375,
    // where a linear swing would give -1.
    const std::pair<double, float> expected[] = {{0, -2}, {1, 0}, {2, 2}, {3, 0}, {4, -2}, {0.5, -1.375f}};
    for (auto [t, angle] : expected) EXPECT_NEAR(boat.rollAngle(t), angle, 1e-5f) << "t = " << t;
}

TEST(RotateBoat, SetStateStartsTheRollAndTurningOffLevelsTheShip)
{
    pel::test::TestScene scene;
    auto& ship = scene->createObject("Ship");
    auto& boat = ship.addComponent<RotateBoat>();
    scene->begin();
    pel::test::runFrames(*scene, 1);
    EXPECT_FALSE(boat.isBoatMoving);

    boat.setState(3);  // no speed for the roughest state by default: ignored
    EXPECT_FALSE(boat.isBoatMoving);
    boat.setState(2);
    EXPECT_TRUE(boat.isBoatMoving);
    EXPECT_FLOAT_EQ(boat.maxRotation, 2);
    EXPECT_FLOAT_EQ(boat.seaStateMagnitude, 0.001f);

    // Must follow setState, which stores its own speed of 0.001; at 0.5 a swing takes 2 s instead
    // of 1000 s.
    boat.seaStateMagnitude = 0.5f;
    pel::test::runFrames(*scene, 30);
    pel::Vec3 euler = ship.transform().eulerAngles();
    EXPECT_NEAR(euler.x, 0, 1e-3f);
    EXPECT_NEAR(euler.y, 0, 1e-3f);
    // Measures the tilt to either side of level: 359.5 degrees counts as 0.5.
    EXPECT_GT(std::min(euler.z, 360 - euler.z), 0.1f);

    boat.turnOffSeaSickness();
    pel::test::runFrames(*scene, 10);
    EXPECT_FALSE(boat.isBoatMoving);
    EXPECT_EQ(ship.transform().rotation(), pel::Quat(1, 0, 0, 0));
}

}
}
