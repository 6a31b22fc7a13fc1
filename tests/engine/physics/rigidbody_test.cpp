// Rigid bodies: drag as a per-step factor, infinite drag, kinematic bodies (moved and teleported),
// frozen axes, forces, and bodies leaving the world with their object.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "physics_fixture.h"

namespace pel {
namespace {

// The same length as the fixture's default frame, which runs one physics step. The velocities
// worked out below hold only while the two agree.
constexpr float step = 0.02f;
constexpr float infinity = std::numeric_limits<float>::infinity();

// Returns the body rather than the object, so that tests can set mass, gravity or constraints
// before the world begins. Drag is zero unless asked for, which keeps plain falls and pushes easy
// to work out.
Rigidbody& ball(test::PhysicsScene& world, const std::string& name, const Vec3& at, float drag = 0)
{
    GameObject& o = world.object(name, at);
    o.addComponent<SphereCollider>().radius = 0.25f;
    auto& body = o.addComponent<Rigidbody>();
    body.drag = drag;
    return body;
}

// The box is 1 thick and centred at -0.5, so its top is at y = 0 and a ball of radius 0.25 rests
// at y = 0.25. It has no Rigidbody and so stays put.
GameObject& floorBox(test::PhysicsScene& world)
{
    GameObject& o = world.object("Floor", Vec3(0, -0.5f, 0));
    o.addComponent<BoxCollider>().size = Vec3(20, 1, 20);
    return o;
}

TEST(Rigidbody, DragSlowsByOneOverOnePlusDragTimesStepEachStep)
{
    test::PhysicsScene world;
    // The two balls are 10 m apart and 100 m up, so in the one second simulated they touch nothing
    // and drag and gravity alone act on them.
    Rigidbody& light = ball(world, "Drag 1", Vec3(-5, 100, 0), 1);
    Rigidbody& heavy = ball(world, "Drag 10", Vec3(5, 100, 0), 10);
    world.begin();
    world.frames(50);

    // The velocity each step: (v - g * step) / (1 + d * step), and the position moves by it.
    auto expected = [](float d, float& fallen) {
        float v = 0;
        fallen = 0;
        for (int i = 0; i < 50; ++i) {
            // The order matters: gravity first, then drag, and the position moves by the new
            // velocity. In the first step drag 1 gives -0.1962 / 1.02 = -0.1924 m/s, and drag 10
            // gives -0.1962 / 1.2 = -0.1635 m/s.
            v = (v - 9.81f * step) / (1 + d * step);
            fallen += v * step;
        }
        return v;
    };
    float fallen1 = 0, fallen10 = 0;
    float v1 = expected(1, fallen1);
    float v10 = expected(10, fallen10);
    EXPECT_NEAR(light.velocity().y, v1, 1e-3f);
    EXPECT_NEAR(heavy.velocity().y, v10, 1e-3f);
    EXPECT_NEAR(light.transform().position().y, 100 + fallen1, 1e-3f);
    EXPECT_NEAR(heavy.transform().position().y, 100 + fallen10, 1e-3f);
    // With drag 10 the speed levels off near 9.81 / 10 = 0.98 m/s, so that ball falls less than 1
    // m, while the other falls more than 3 m.
    EXPECT_GT(heavy.transform().position().y, light.transform().position().y + 1);
}

TEST(Rigidbody, InfiniteDragHoldsABodyStillEvenAfterItWasMoving)
{
    test::PhysicsScene world;
    Rigidbody& held = ball(world, "Held", Vec3(0, 10, 0), infinity);
    Rigidbody& falling = ball(world, "Falling", Vec3(3, 10, 0));
    world.begin();
    world.frames(50);
    // Compared exactly: by the drag rule the factor 1 / (1 + infinity) is zero, so not even one
    // step's gravity may show in the position or the velocity.
    EXPECT_EQ(held.transform().position(), Vec3(0, 10, 0));
    EXPECT_EQ(held.velocity(), Vec3(0));

    // A falling body given infinite drag stops where it is, at once.
    Vec3 at = falling.transform().position();
    // Set while the ball is falling at nearly 10 m/s, with the world already running, so the drag
    // has to be picked up from the field at the next step.
    falling.drag = infinity;
    world.frames(20);
    EXPECT_EQ(falling.transform().position(), at);
}

TEST(Rigidbody, KinematicBodiesIgnoreGravityFollowTheirTransformAndFallWhenReleased)
{
    test::PhysicsScene world;
    Rigidbody& body = ball(world, "Carried", Vec3(0, 5, 0));
    body.isKinematic = true;
    world.begin();
    world.frames(50);
    EXPECT_EQ(body.transform().position(), Vec3(0, 5, 0));

    // The transform leads a kinematic body: the new place must survive the following steps and not
    // be overwritten by the body's old one.
    body.transform().setPosition(Vec3(2, 6, 0));
    world.frames(10);
    EXPECT_EQ(body.transform().position(), Vec3(2, 6, 0));

    // Ten steps of free fall drop it 9.81 * 0.0004 * 55 = 0.22 m, from 6 to about 5.78. That x
    // stays at 2 shows that the earlier move left no sideways speed behind.
    body.isKinematic = false;
    world.frames(10);
    EXPECT_LT(body.transform().position().y, 5.9f);
    EXPECT_FLOAT_EQ(body.transform().position().x, 2);
}

TEST(Rigidbody, AKinematicBodyTeleportedBesideAnotherArrivesAtRestWhereMovedByItsTransformItShoves)
{
    // A kinematic box jumps 3 m in one step, ending 1 cm into a resting box: moved by its transform
    // it comes in at 150 m/s and knocks the other away; teleported it only eases it out of the overlap.
    for (bool teleported : {false, true}) {
        test::PhysicsScene world;
        floorBox(world);
        GameObject& resting = world.object("Resting", Vec3(0, 0.25f, 0));
        resting.addComponent<BoxCollider>().size = Vec3(0.5f);
        resting.addComponent<Rigidbody>();
        // Its bottom is at 0.3 - 0.25 = 0.05, clear of the floor, so the only thing it can meet is
        // the resting box.
        GameObject& carried = world.object("Carried", Vec3(-3.5f, 0.3f, 0));
        carried.addComponent<BoxCollider>().size = Vec3(0.5f);
        auto& body = carried.addComponent<Rigidbody>();
        body.isKinematic = true;
        world.begin();
        // Lets the resting box settle first, so that the distance measured later comes from the
        // contact and not from its landing.
        world.frames(20);
        // The half widths add up to 0.5 and the centres end 0.49 apart, which gives the overlap of
        // 0.01.
        Vec3 goal(-0.49f, 0.3f, 0);
        if (teleported) body.teleport(goal, Quat(1, 0, 0, 0));
        else carried.transform().setPosition(goal);
        world.frames(20);
        float moved = glm::distance(resting.transform().position(), Vec3(0, 0.25f, 0));
        if (teleported) EXPECT_LT(moved, 0.03f);
        else EXPECT_GT(moved, 0.2f);
        // Both ways end at exactly the same place. What differs is the speed the step sees, and
        // with it the push on the neighbour.
        EXPECT_EQ(carried.transform().position(), goal) << teleported;
    }
}

TEST(Rigidbody, FrozenRotationIsKeptThroughTorqueAndLandings)
{
    test::PhysicsScene world;
    floorBox(world);
    auto makeCrate = [&](const std::string& name, float x, bool frozen) -> Rigidbody& {
        GameObject& o = world.object(name, Vec3(x, 2, 0));
        // The tilt makes the crate land on an edge, so the landing itself tries to turn it. Held
        // at 30 degrees, the unit box rests with its centre 0.5 * (0.5 + 0.866) = 0.683 above the
        // floor.
        o.transform().setEulerAngles(Vec3(0, 0, 30));
        o.addComponent<BoxCollider>();
        auto& body = o.addComponent<Rigidbody>();
        body.constraints.freezeRotation(frozen);
        return body;
    };
    Rigidbody& frozen = makeCrate("Frozen", -2, true);
    Rigidbody& free = makeCrate("Free", 2, false);
    Quat start = frozen.transform().rotation();
    world.begin();
    frozen.addTorque(Vec3(5, 3, 1), ForceMode::Impulse);
    // The free crate is the control: the same torque and the same landing must turn it, or the
    // frozen one's stillness would prove nothing.
    free.addTorque(Vec3(5, 3, 1), ForceMode::Impulse);
    world.frames(100);

    Quat now = frozen.transform().rotation();
    // The absolute value is needed because q and -q are the same rotation. A result of 1 means
    // unturned; the bound of 0.99 for the free crate stands for a turn of about 16 degrees.
    EXPECT_NEAR(std::fabs(glm::dot(now, start)), 1.0f, 1e-6f);
    EXPECT_LT(std::fabs(glm::dot(free.transform().rotation(), start)), 0.99f);
    // It still falls and lands: only the rotation is frozen.
    EXPECT_NEAR(frozen.transform().position().y, 0.5f * (std::sin(glm::radians(30.0f)) + std::cos(glm::radians(30.0f))), 0.05f);
}

TEST(Rigidbody, FrozenPositionAxisStopsMotionAlongIt)
{
    test::PhysicsScene world;
    Rigidbody& body = ball(world, "Rail", Vec3(0, 3, 0));
    body.constraints.freezePositionY = true;
    world.begin();
    // The upward 5 m/s and gravity both act on the frozen axis and must leave no trace, while 1
    // m/s along x carries the ball 1 m in 50 steps.
    body.addForce(Vec3(1, 5, 0), ForceMode::VelocityChange);
    world.frames(50);
    EXPECT_FLOAT_EQ(body.transform().position().y, 3);
    EXPECT_NEAR(body.transform().position().x, 1.0f, 0.03f);
}

TEST(Rigidbody, ForceModesChangeTheVelocityByTheirOwnRules)
{
    struct Case {
        ForceMode mode;
        float mass;
        float expectedVelocity;  // after one step, gravity off, pushing 10 along x
    };
    // A mass of 2 tells the modes apart: the push of 10 gives 0.1, 0.2, 5 and 10 m/s in turn. With
    // a mass of 1, Force would equal Acceleration and Impulse would equal VelocityChange.
    const Case cases[] = {
        {ForceMode::Force, 2, 10 * step / 2},
        {ForceMode::Acceleration, 2, 10 * step},
        {ForceMode::Impulse, 2, 10.0f / 2},
        {ForceMode::VelocityChange, 2, 10},
    };
    for (const Case& c : cases) {
        test::PhysicsScene world;
        Rigidbody& body = ball(world, "Pushed", Vec3(0));
        body.mass = c.mass;
        body.useGravity = false;
        world.begin();
        body.addForce(Vec3(10, 0, 0), c.mode);
        world.frame();
        EXPECT_NEAR(body.velocity().x, c.expectedVelocity, 1e-4f) << static_cast<int>(c.mode);
        // Only the next step takes it.
        world.frame();
        // Were the push applied again, the speed would have doubled, for example from 10 to 20.
        // With no gravity and no drag it has to stay the same.
        EXPECT_NEAR(body.velocity().x, c.expectedVelocity, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST(Rigidbody, AVelocitySetBeforeTheSceneStartsOrWhileOutOfTheWorldIsKept)
{
    test::PhysicsScene world;
    Rigidbody& body = ball(world, "Thrown", Vec3(0));
    body.useGravity = false;
    // The world has not begun yet, so the velocity has to be held until the body enters it. The
    // metre covered in one second shows that it was.
    body.setVelocity(Vec3(1, 0, 0));
    world.begin();
    world.frames(50);
    EXPECT_NEAR(body.transform().position().x, 1, 1e-3f);

    // While the object is inactive the velocity must still read back unchanged, and on return the
    // body goes on with it for another metre.
    body.gameObject().setActive(false);
    EXPECT_EQ(body.velocity(), Vec3(1, 0, 0));
    body.gameObject().setActive(true);
    world.frames(50);
    EXPECT_NEAR(body.transform().position().x, 2, 1e-3f);
}

TEST(Rigidbody, ADeactivatedFloorLetsBodiesFallThrough)
{
    test::PhysicsScene world;
    GameObject& floor = floorBox(world);
    Rigidbody& body = ball(world, "Ball", Vec3(0, 1, 0));
    world.begin();
    // The drop of 0.75 m takes about 0.4 s, so after 1.2 s the ball lies still on the floor.
    world.frames(60);
    EXPECT_NEAR(body.transform().position().y, 0.25f, 0.03f);

    // The ball is at rest by now, so removing the floor has to set a motionless body falling. In
    // 30 steps it drops about 1.8 m, to around y = -1.6.
    floor.setActive(false);
    world.frames(30);
    EXPECT_LT(body.transform().position().y, -1);

    // Back on: the floor is there again for the next ball.
    floor.setActive(true);
    // This ball is added after the world began, so it joins when the next frame runs its starts.
    // It stands 4 m to the side, still over the 20 m floor.
    Rigidbody& second = ball(world, "Second", Vec3(4, 1, 0));
    world.frames(60);
    EXPECT_NEAR(second.transform().position().y, 0.25f, 0.03f);
}

TEST(Rigidbody, NonPositiveMassIsRefusedWithOneLineAtLoad)
{
    Log::Capture log;
    test::PhysicsScene world;
    GameObject& o = world.object("Crate", Vec3(0, 5, 0));
    o.addComponent<BoxCollider>();
    o.addComponent<Rigidbody>().mass = 0;
    world.begin();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Rigidbody on /Crate: mass must be above zero (it is 0); the body is left out");
    // Left out: the object stays where it is and its collider is a fixed one.
    world.frames(20);
    // A body of any valid mass would have fallen about 0.8 m in these 20 steps, so an unchanged
    // position shows that none was made.
    EXPECT_EQ(o.transform().position(), Vec3(0, 5, 0));
}

}
}
