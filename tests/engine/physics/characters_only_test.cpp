// Colliders for characters only: they stop a character controller walking or jumping into them,
// nobody stands on them (a character landing on top slides off its edge), and ray casts, bodies
// and trigger volumes pass through them as if they were not there.
#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "physics_fixture.h"

namespace pel {
namespace {

// Counts the trigger volumes that report something entering.
struct Entries : Behaviour {
    int count = 0;
    void onTriggerEnter(GameObject&) override { ++count; }
};

// A floor with its top at y = 0, a locker 1 m high from x = 1 to 2 and a characters-only volume
// over its top, 2 m high, the same size across.
struct Locker {
    test::PhysicsScene world;
    GameObject* player = nullptr;
    CharacterController* controller = nullptr;
    BoxCollider* volume = nullptr;

    Locker()
    {
        world.object("Floor", Vec3(0, -0.5f, 0)).addComponent<BoxCollider>().size = Vec3(40, 1, 40);
        world.object("Locker", Vec3(1.5f, 0.5f, 0)).addComponent<BoxCollider>().size = Vec3(1, 1, 1);
        volume = &world.object("Keep off", Vec3(1.5f, 2, 0)).addComponent<BoxCollider>();
        volume->size = Vec3(1, 2, 1);
        volume->charactersOnly = true;
        player = &world.object("Player", Vec3(0, 0.02f, 0));
        controller = &player->addComponent<CharacterController>();
        controller->center = Vec3(0, 1, 0);
        world.begin();
        world.frame();
    }
    Vec3 at() const { return player->transform().position(); }
};

TEST(CharactersOnly, ACharacterJumpingAtTheLockerDoesNotGetOntoIt)
{
    Locker room;
    // Jumps in the air as high as the volume's middle, pushing toward the locker all the while.
    room.player->transform().setPosition(Vec3(0.3f, 2.2f, 0));
    for (int i = 0; i < 60; ++i) room.controller->move(Vec3(0.05f, -0.05f, 0));
    EXPECT_LE(room.at().x, 1 - 0.5f + 1e-3f);
    EXPECT_LT(room.at().y, 0.1f);
}

TEST(CharactersOnly, ACharacterLandingOnTopSlidesOffAwayFromItsMiddle)
{
    Locker room;
    // Above the volume, a little off its middle toward +z; it falls and ends beside the locker.
    room.player->transform().setPosition(Vec3(1.5f, 4.2f, 0.1f));
    for (int i = 0; i < 200; ++i) room.controller->move(Vec3(0, -0.05f, 0));
    EXPECT_GT(room.at().z, 0.5f + 0.5f - 1e-3f);
    EXPECT_LT(room.at().y, 0.1f);
    EXPECT_FALSE(room.controller->isGrounded() && room.at().y > 0.5f);
}

TEST(CharactersOnly, RaysBodiesAndTriggerVolumesPassThroughIt)
{
    Locker room;
    RaycastHit hit;
    // The ray across the volume reaches the wall behind it.
    room.world.object("Wall", Vec3(4, 2, 0)).addComponent<BoxCollider>().size = Vec3(0.2f, 4, 4);
    ASSERT_TRUE(Physics::raycast(Vec3(0, 2, 0), Vec3(1, 0, 0), 10, hit));
    EXPECT_EQ(hit.gameObject->name(), "Wall");

    // A crate dropped on it lands on the locker; a moving trigger volume passing through hears nothing.
    GameObject& crate = room.world.object("Crate", Vec3(1.5f, 3.5f, 0));
    crate.addComponent<BoxCollider>().size = Vec3(0.4f);
    crate.addComponent<Rigidbody>();
    GameObject& sensor = room.world.object("Sensor", Vec3(1.5f, 2.5f, 0.2f));
    sensor.addComponent<SphereCollider>().isTrigger = true;
    sensor.addComponent<Rigidbody>().isKinematic = true;
    auto& heard = room.volume->gameObject().addComponent<Entries>();
    room.world.frames(150);
    EXPECT_NEAR(crate.transform().position().y, 1.2f, 0.03f);
    EXPECT_EQ(heard.count, 0);
}

}
}
