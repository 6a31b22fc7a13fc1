// The ship prefab as the player's character controller (radius 0.2) meets it: the decks carry it, the railings, the
// chains across the stern and crane openings and the deckhouse walls stop it, the ladder takes it to
// the upper deck and the door lets it into the lab; jumping again and again at a railing never takes
// it over the side.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/character_controller.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/scene_file.h"

namespace game {
namespace {

struct Walk {
    const char* what;
    pel::Vec3 start;
    pel::Vec3 direction;
    float seconds;
    pel::Vec3 end;
    pel::Vec3 tolerance;
};

// Main deck top at y = 3, upper deck at y = 6; railings on x = +-5.85 (inner face 5.8) and z = -19.85
// (inner face -19.8); the deckhouse's aft wall at z = 4 with the lab door between x = 1.5 and 3; the
// lab's back wall at z = 12; the ladder on x from -5.2 to -4.2, rising from z = 0.25 to the upper deck.
const Walk walks[] = {
    {"stands on the working deck", {0, 3.3f, -10}, {0, 0, 0}, 1, {0, 3, -10}, {0.01f, 0.03f, 0.01f}},
    {"port railing", {0, 3.02f, -10}, {-1, 0, 0}, 8, {-5.6f, 3, -10}, {0.04f, 0.03f, 0.01f}},
    {"starboard railing", {0, 3.02f, -14}, {1, 0, 0}, 8, {5.6f, 3, -14}, {0.04f, 0.03f, 0.01f}},
    {"chain across the crane opening", {2, 3.02f, -7}, {1, 0, 0}, 6, {5.6f, 3, -7}, {0.04f, 0.03f, 0.01f}},
    {"chain across the stern opening", {0, 3.02f, -15}, {0, 0, -1}, 6, {0, 3, -19.6f}, {0.01f, 0.03f, 0.04f}},
    {"aft wall of the deckhouse", {-1, 3.02f, 0}, {0, 0, 1}, 6, {-1, 3, 3.8f}, {0.01f, 0.03f, 0.04f}},
    {"through the door to the lab's back wall", {2.25f, 3.02f, 0}, {0, 0, 1}, 14, {2.25f, 3.015f, 11.8f}, {0.01f, 0.03f, 0.04f}},
    // Up the ladder, then along the upper deck past the bridge (x from -4.5) to the railing at its fore end.
    {"up the ladder to the upper deck", {-4.7f, 3.02f, -1}, {0, 0, 1}, 16, {-4.7f, 6, 15.6f}, {0.02f, 0.03f, 0.04f}},
};

// The desktop player's controller: 1.8 m tall, radius 0.2, standing on its object's origin.
pel::CharacterController& addPlayerController(pel::GameObject& player)
{
    auto& controller = player.addComponent<pel::CharacterController>();
    controller.height = 1.8f;
    controller.radius = 0.2f;
    controller.center = pel::Vec3(0, 0.9f, 0);
    return controller;
}

TEST(Ship, TheCharacterControllerWalksItsDecksAndIsHeldByItsRailingsAndWalls)
{
    for (const Walk& walk : walks) {
        pel::test::PhysicsScene world;
        pel::loadPrefabInto(world.scene(), "ship");
        pel::GameObject& player = world.object("Player", walk.start);
        auto& controller = addPlayerController(player);
        world.begin();
        int frames = static_cast<int>(walk.seconds / 0.02f);
        for (int i = 0; i < frames; ++i) {
            world.frame();
            controller.simpleMove(walk.direction * 1.5f);
        }
        pel::Vec3 at = player.transform().position();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(at[axis], walk.end[axis], walk.tolerance[axis]) << walk.what << ", axis " << axis;
    }
}

TEST(Ship, JumpingAgainAndAgainAtARailingNeverTakesThePlayerOverTheSide)
{
    struct Jump {
        const char* what;
        pel::Vec3 start;
        pel::Vec3 direction;
    };
    const Jump jumps[] = {
        {"port", {-4, 3.02f, -12}, {-1, 0, 0}},      {"starboard at the crane opening", {4, 3.02f, -7}, {1, 0, 0}},
        {"stern", {0, 3.02f, -18}, {0, 0, -1}},      {"upper deck, starboard", {4.5f, 6.02f, 10}, {1, 0, 0}},
        {"upper deck, fore", {0, 6.02f, 14.5f}, {0, 0, 1}},
    };
    for (const Jump& jump : jumps) {
        pel::test::PhysicsScene world;
        pel::loadPrefabInto(world.scene(), "ship");
        pel::GameObject& player = world.object("Player", jump.start);
        auto& controller = addPlayerController(player);
        world.begin();
        // The desktop movement's jump: 0.05 m a frame up, less by 0.0981 x dt each frame, a new jump
        // every 0.3 s for eight seconds (well over 20 m up), then the fall.
        float rise = 0;
        for (int i = 0; i < 700; ++i) {
            world.frame();
            if (i < 400 && i % 15 == 0) rise = 0.05f;
            rise -= 0.0981f * 0.02f;
            controller.move(jump.direction * (1.5f * 0.02f) + pel::Vec3(0, rise, 0));
        }
        pel::Vec3 at = player.transform().position();
        EXPECT_LT(std::abs(at.x), 5.8f) << jump.what;
        EXPECT_GT(at.z, -19.8f) << jump.what;
        EXPECT_LT(at.z, 15.9f) << jump.what;
        EXPECT_NEAR(at.y, jump.start.y - 0.02f, 0.05f) << jump.what;
    }
}

}
}
