// The character controller: stopped by walls, sliding along them, climbing low steps only and
// only from the ground, falling off ledges, and placed freely while switched off.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "physics_fixture.h"

namespace pel {
namespace {

// A floor with its top at y = 0 and a wall whose face is at x = 2.
struct Room {
    test::PhysicsScene world;
    GameObject* player = nullptr;
    CharacterController* controller = nullptr;

    // floorSize is the full edge length, so 4 puts the floor's edges at -2 and 2.
    explicit Room(float floorSize = 40)
    {
        world.object("Floor", Vec3(0, -0.5f, 0)).addComponent<BoxCollider>().size = Vec3(floorSize, 1, floorSize);
        world.object("Wall", Vec3(2.5f, 1.5f, 0)).addComponent<BoxCollider>().size = Vec3(1, 3, 40);
        // Starts 0.02 above its resting height; the tests below expect the centre to settle at y =
        // 1.
        player = &world.object("Player", Vec3(0, 1.0f + 0.02f, 0));
        controller = &player->addComponent<CharacterController>();
        // Begins the world with the floor, wall and player in it. Tests that add an obstacle
        // afterwards run a frame before moving.
        world.begin();
    }
    Vec3 at() const { return player->transform().position(); }
};

TEST(CharacterController, AWallStopsItWhateverTheStepSize)
{
    // The smallest stride still covers 40 * 0.05 = 2 m, more than the 1.5 m to the wall. The
    // largest would put the centre at x = 3, the wall's far face, in a single move if only the end
    // point were tested.
    for (float stride : {0.05f, 0.4f, 3.0f}) {
        Room room;
        for (int i = 0; i < 40; ++i) room.controller->move(Vec3(stride, 0, 0));
        // The capsule's radius of 0.5 keeps its centre at 2 - 0.5 = 1.5 or less; the next check
        // allows a gap of up to 0.05.
        EXPECT_LE(room.at().x, 2 - 0.5f) << stride;
        EXPECT_GT(room.at().x, 2 - 0.5f - 0.05f) << stride;
        EXPECT_TRUE(room.controller->collisionFlags() & collidedSides) << stride;
    }
}

TEST(CharacterController, PushingDiagonallyIntoAWallSlidesAlongIt)
{
    Room room;
    room.player->transform().setPosition(Vec3(1.45f, 1.02f, 0));
    for (int i = 0; i < 10; ++i) room.controller->move(Vec3(0.1f, 0, 0.1f));
    EXPECT_LE(room.at().x, 1.5f);
    // Ten moves of 0.1 along z must arrive in full although x is blocked after the first 0.05.
    EXPECT_NEAR(room.at().z, 1.0f, 0.05f);
}

TEST(CharacterController, GravityKeepsItOnTheFloorAndItWalksOffALedge)
{
    Room room(4);
    for (int i = 0; i < 20; ++i) {
        // simpleMove takes a speed, not a distance, so each call needs a frame time set first.
        Time::beginFrame(0.02f);
        room.controller->simpleMove(Vec3(0));
    }
    EXPECT_TRUE(room.controller->isGrounded());
    EXPECT_NEAR(room.at().y, 1, 0.05f);

    // The floor ends at z = 2 (x is walled off); walk along -z off its other edge.
    float lowest = room.at().y;
    // 150 frames of 0.02 s at 2 m/s allow 6 m, well beyond the edge at z = -2.
    for (int i = 0; i < 150; ++i) {
        Time::beginFrame(0.02f);
        room.controller->simpleMove(Vec3(0, 0, -2));
        lowest = std::min(lowest, room.at().y);
    }
    EXPECT_LT(room.at().z, -2.5f);
    EXPECT_FALSE(room.controller->isGrounded());
    EXPECT_LT(lowest, -2);
}

TEST(CharacterController, ClimbsAStepUpToItsOffsetButNotAHigherOne)
{
    struct Case {
        float stepHeight;
        bool climbs;
    };
    for (Case c : {Case{0.2f, true}, Case{0.5f, false}}) {
        Room room;
        // Centred at half its height, the step stands on the floor; with a depth of 1 around z =
        // 1.5 its front is at z = 1.
        room.world.object("Step", Vec3(0, c.stepHeight / 2, 1.5f)).addComponent<BoxCollider>().size = Vec3(3, c.stepHeight, 1);
        room.world.frame();
        // 40 * 0.02 s * 2 m/s = 1.6 m, which ends on top of the step, short of its back edge at z
        // = 2.
        for (int i = 0; i < 40; ++i) {
            Time::beginFrame(0.02f);
            room.controller->simpleMove(Vec3(0, 0, 2));
        }
        bool onTop = room.at().z > 1.2f && room.at().y > 1 + c.stepHeight - 0.05f;
        EXPECT_EQ(onTop, c.climbs) << c.stepHeight;
        if (!c.climbs) {
            // Held at the front face less the radius: 1.0 - 0.5 = 0.5, with 0.01 to spare.
            EXPECT_LT(room.at().z, 1.0f - 0.5f + 0.01f);
        }
    }
}

TEST(CharacterController, InTheAirItClimbsNoStep)
{
    // A ledge 0.5 high; the capsule's bottom 0.3 above the floor, as in the middle of a jump: a
    // step from there would reach over the ledge, but only a controller on the ground steps.
    Room room;
    room.world.object("Ledge", Vec3(0, 0.25f, 1.5f)).addComponent<BoxCollider>().size = Vec3(3, 0.5f, 1);
    room.world.frame();
    // The bottom is at 0.32, so 0.18 is left to the ledge's top. That is less than the 0.2 step
    // climbed in the test above, so the height alone would not refuse it.
    room.player->transform().setPosition(Vec3(0, 1.32f, 0));
    // No downward part is given, so the capsule is kept in the air; 2 m of travel would take it
    // past the ledge's front at z = 1.
    for (int i = 0; i < 40; ++i) room.controller->move(Vec3(0, 0, 0.05f));
    EXPECT_LT(room.at().z, 1.0f);
    EXPECT_LT(room.at().y, 1.5f);
}

TEST(CharacterController, SwitchedOffItIsPlacedFreelyAndNotPulledBack)
{
    Room room;
    // Gives the controller an earlier place, x = 1, that it could wrongly return to once switched
    // on again.
    room.controller->move(Vec3(1, 0, 0));
    room.controller->setEnabled(false);
    room.player->transform().setPosition(Vec3(-5, 1.02f, 7));
    // Moves while off do nothing.
    EXPECT_EQ(room.controller->move(Vec3(3, 0, 0)), collidedNone);
    room.controller->setEnabled(true);
    for (int i = 0; i < 10; ++i) {
        Time::beginFrame(0.02f);
        room.controller->simpleMove(Vec3(0));
        // Stepping the world as well would bring out an old position still held by the physics
        // side.
        room.world.frame();
    }
    // x and z must match closely, while y gets a wider margin because the capsule settles from
    // 1.02.
    EXPECT_NEAR(room.at().x, -5, 1e-4f);
    EXPECT_NEAR(room.at().z, 7, 1e-4f);
    EXPECT_NEAR(room.at().y, 1, 0.05f);
}

TEST(CharacterController, PlacedInsideAWallItIsPushedOutRatherThanStuck)
{
    Room room;
    // With a radius of 0.5 the capsule reaches x = 2.3, which is 0.3 inside the wall.
    room.player->transform().setPosition(Vec3(1.8f, 1.02f, 0));
    // Moves along z only, so any change in x comes from being pushed out.
    room.controller->move(Vec3(0, 0, 0.5f));
    EXPECT_LE(room.at().x, 1.5f + 1e-3f);
    EXPECT_NEAR(room.at().z, 0.5f, 0.05f);
}

TEST(CharacterController, WhatItCarriesDoesNotHoldItBack)
{
    Room room;
    GameObject& camera = room.world.object("Camera", Vec3(0, 1.6f, 0), room.player);
    // A grandchild of the player, so things carried further down than its direct children must be
    // ignored too. It hangs on the +z side, the way the player walks.
    GameObject& crate = room.world.object("Crate", Vec3(0, 1.4f, 0.6f), &camera);
    crate.addComponent<BoxCollider>().size = Vec3(0.4f);
    crate.addComponent<Rigidbody>().isKinematic = true;
    room.world.frame();
    for (int i = 0; i < 10; ++i) room.controller->move(Vec3(0, 0, 0.1f));
    EXPECT_NEAR(room.at().z, 1.0f, 1e-3f);
}

TEST(CharacterController, ABadCapsuleIsRefusedWithOneLine)
{
    Log::Capture log;
    test::PhysicsScene world;
    // The radius is changed after the component is added and before begin(), so the expected line
    // depends on the value found then.
    world.object("Player", Vec3(0)).addComponent<CharacterController>().radius = -1;
    world.begin();
    // An assertion rather than an expectation, because the next line reads element 0.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "CharacterController on /Player: radius must be above zero (it is -1); the controller is left out");
}

}
}
