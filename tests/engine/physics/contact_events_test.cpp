// Trigger and collision events: one enter, a stay each step inside, one exit; collision begin and
// end; both objects hear, each about the other; destruction inside an event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/character_controller.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "physics_fixture.h"

namespace pel {
namespace {

// Records trigger and collision callbacks and checks who hears what, how often and in which frame.
// A Listener adds one Heard entry for each callback, with the kind, the other object's name and
// the frame count. The tests place colliders, bodies and listeners, call begin(), advance the
// world by frames and then read the lists. Settings such as isTrigger and isKinematic are made
// before begin(), velocities and moves after it.
struct Heard {
    std::string what;
    // A copy of the name, not a pointer, so entries can still be read after the other object is
    // destroyed.
    std::string other;
    std::int64_t frame;
};

class Listener : public Behaviour {
public:
    std::vector<Heard> heard;
    bool destroyOnEnter = false;

    void onTriggerEnter(GameObject& other) override
    {
        note("enter", other);
        // The entry is noted first; the destruction itself takes effect later, at the end of the
        // frame.
        if (destroyOnEnter) destroy(&other);
    }
    void onTriggerStay(GameObject& other) override { note("stay", other); }
    void onTriggerExit(GameObject& other) override { note("exit", other); }
    void onCollisionEnter(GameObject& other) override { note("begin", other); }
    void onCollisionExit(GameObject& other) override { note("end", other); }

    int count(const std::string& what) const
    {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& h : heard) n += h.what == what;
        return n;
    }

private:
    void note(const char* what, GameObject& other) { heard.push_back({what, other.name(), Time::frameCount()}); }
};

TEST(ContactEvents, ABodyPassingThroughATriggerGivesOneEnterAStayEachStepAndOneExit)
{
    test::PhysicsScene world;
    GameObject& zone = world.object("Zone", Vec3(0));
    zone.addComponent<BoxCollider>().isTrigger = true;
    auto& zoneEars = zone.addComponent<Listener>();
    GameObject& crate = world.object("Crate", Vec3(-3, 0, 0));
    crate.addComponent<SphereCollider>().radius = 0.25f;
    auto& body = crate.addComponent<Rigidbody>();
    // Without gravity the ball stays on the x axis and crosses the zone's middle.
    body.useGravity = false;
    auto& crateEars = crate.addComponent<Listener>();
    world.begin();
    body.setVelocity(Vec3(2, 0, 0));
    // 200 steps of 0.02 s at 2 m/s carry it 8 m, from x = -3 to about 5, clear of the zone on the
    // far side.
    world.frames(200);

    ASSERT_EQ(zoneEars.count("enter"), 1);
    ASSERT_EQ(zoneEars.count("exit"), 1);
    std::int64_t entered = 0, left = 0;
    std::vector<std::int64_t> stays;
    for (const auto& h : zoneEars.heard) {
        EXPECT_EQ(h.other, "Crate");
        if (h.what == "enter") entered = h.frame;
        if (h.what == "exit") left = h.frame;
        if (h.what == "stay") stays.push_back(h.frame);
    }
    // Overlapping from x = -0.75 to 0.75 at 2 m/s: 0.75 s, about 37 steps, one stay in each.
    ASSERT_EQ(static_cast<std::int64_t>(stays.size()), left - entered);
    // The first stay comes in the same frame as the enter and the last one in the frame before the
    // exit. With an enter in frame 60 and an exit in frame 97, stays would fill 60 to 96, 37 in
    // all.
    for (std::size_t i = 0; i < stays.size(); ++i) EXPECT_EQ(stays[i], entered + static_cast<std::int64_t>(i));
    // 0.75 s / 0.02 s is 37.5 steps; the margin allows for where the steps fall against the edges.
    EXPECT_NEAR(static_cast<double>(stays.size()), 37.5, 1.5);
    // The body's own behaviours hear the same, about the zone.
    EXPECT_EQ(crateEars.count("enter"), 1);
    EXPECT_EQ(crateEars.count("exit"), 1);
    EXPECT_EQ(crateEars.count("stay"), static_cast<int>(stays.size()));
    EXPECT_EQ(crateEars.heard.front().other, "Zone");
}

TEST(ContactEvents, ABallLandingAndBouncingOffBeginsAndEndsOneCollision)
{
    test::PhysicsScene world;
    GameObject& floor = world.object("Floor", Vec3(0, -0.5f, 0));
    floor.addComponent<BoxCollider>().size = Vec3(10, 1, 10);
    auto& floorEars = floor.addComponent<Listener>();
    GameObject& ball = world.object("Ball", Vec3(0, 1, 0));
    ball.addComponent<SphereCollider>().radius = 0.25f;
    auto& body = ball.addComponent<Rigidbody>();
    auto& ballEars = ball.addComponent<Listener>();
    world.begin();
    world.frames(60);
    ASSERT_EQ(floorEars.count("begin"), 1);
    // Lying on the floor must count as one lasting contact, without ends and new begins.
    EXPECT_EQ(floorEars.count("end"), 0);
    EXPECT_EQ(floorEars.heard[0].other, "Ball");
    ASSERT_EQ(ballEars.count("begin"), 1);
    EXPECT_EQ(ballEars.heard[0].other, "Floor");

    // Sends the resting ball upwards so that the contact breaks; ten frames are enough for its end
    // to be reported once on each side.
    body.setVelocity(Vec3(0, 5, 0));
    world.frames(10);
    EXPECT_EQ(floorEars.count("end"), 1);
    EXPECT_EQ(ballEars.count("end"), 1);
}

TEST(ContactEvents, KinematicAndFixedThingsTouchingRaiseNoCollisionButDoMeetTriggers)
{
    test::PhysicsScene world;
    GameObject& wall = world.object("Wall", Vec3(0));
    wall.addComponent<BoxCollider>();
    auto& wallEars = wall.addComponent<Listener>();
    GameObject& zone = world.object("Zone", Vec3(5, 0, 0));
    zone.addComponent<BoxCollider>().isTrigger = true;
    auto& zoneEars = zone.addComponent<Listener>();
    // A carried crate: kinematic, moved by its transform into the wall, then into the zone.
    GameObject& crate = world.object("Crate", Vec3(0.5f, 0, 0));
    crate.addComponent<BoxCollider>();
    crate.addComponent<Rigidbody>().isKinematic = true;
    world.begin();
    world.frames(5);
    // Placed at the zone's centre in one jump, so the enter must come from overlapping there, not
    // from crossing the zone's side.
    crate.transform().setPosition(Vec3(5, 0, 0));
    world.frames(5);
    // The crate overlapped the wall by half a metre from the start, so an empty list means that
    // the pair was left out, not that it never touched.
    EXPECT_TRUE(wallEars.heard.empty());
    EXPECT_EQ(zoneEars.count("enter"), 1);
}

TEST(ContactEvents, ACharacterControllerEntersTriggersAndAnObjectDestroyedInAnEventGoesAtTheFrameEnd)
{
    test::PhysicsScene world;
    GameObject& ladder = world.object("Ladder", Vec3(2, 1, 0));
    ladder.addComponent<BoxCollider>().isTrigger = true;
    auto& ears = ladder.addComponent<Listener>();
    ears.destroyOnEnter = true;
    GameObject& player = world.object("Player", Vec3(0, 1, 0));
    auto& controller = player.addComponent<CharacterController>();
    // Turns false once the player is destroyed, which the plain references to it cannot show.
    Ref<GameObject> playerRef(&player);
    world.begin();
    // The player's centre comes to x = 1.5, the near face of the ladder's volume, so the capsule's
    // radius of 0.5 reaches well inside.
    controller.move(Vec3(1.5f, 0, 0));
    world.frame();
    EXPECT_EQ(ears.count("enter"), 1);
    // The enter and the destruction both fall within the single frame above. From here on player
    // and controller refer to a destroyed object and must not be used.
    EXPECT_FALSE(playerRef);
    world.frames(5);
    // Being destroyed inside the volume does not count as leaving it.
    EXPECT_EQ(ears.count("exit"), 0);
    // Marked for destruction: it hears nothing more, not even this step's stay.
    EXPECT_EQ(ears.count("stay"), 0);
}

TEST(ContactEvents, ATriggerOnABodyRidesWithItAndNeverMeetsItsOwnBody)
{
    test::PhysicsScene world;
    world.object("Floor", Vec3(0, -0.5f, 0)).addComponent<BoxCollider>().size = Vec3(20, 1, 20);
    // A bottle: solid, with a pouring volume above its mouth on a child object.
    GameObject& bottle = world.object("Bottle", Vec3(0, 0.3f, 0));
    bottle.addComponent<BoxCollider>().size = Vec3(0.2f, 0.6f, 0.2f);
    auto& body = bottle.addComponent<Rigidbody>();
    // Has no Rigidbody of its own; its collider belongs to the body on the parent.
    GameObject& mouth = world.object("Mouth", Vec3(0, 0.65f, 0), &bottle);
    auto& volume = mouth.addComponent<SphereCollider>();
    volume.radius = 0.15f;
    volume.isTrigger = true;
    auto& mouthEars = mouth.addComponent<Listener>();
    auto& bottleEars = bottle.addComponent<Listener>();
    GameObject& funnel = world.object("Funnel", Vec3(3, 0.8f, 0));
    // Its underside is at 0.8 - 0.15 = 0.65 and the bottle's top at 0.6, so the solid box passes
    // below with 0.05 to spare.
    funnel.addComponent<BoxCollider>().size = Vec3(0.3f);
    world.begin();
    world.frames(20);
    // Nothing may be heard before the funnel is reached, neither about the bottle itself nor about
    // the floor.
    EXPECT_TRUE(mouthEars.heard.empty());

    // Slid under the funnel, the volume (riding the body) meets it; both the volume's object and
    // the body's object hear, about the funnel.
    bool met = false;
    for (int i = 0; i < 100 && !met; ++i) {
        // The velocity is set anew in each frame, so friction cannot bring the bottle to rest on
        // the way. 100 frames at 0.04 m each allow 4 m for the 3 m to the funnel.
        body.setVelocity(Vec3(bottle.transform().position().x < 3 ? 2.0f : 0.0f, 0, 0));
        world.frame();
        met = mouthEars.count("enter") > 0;
    }
    ASSERT_TRUE(met);
    EXPECT_EQ(mouthEars.heard[0].other, "Funnel");
    // Only enters are counted, since the bottle's own box also touches the floor and may add
    // collision entries.
    EXPECT_EQ(bottleEars.count("enter"), 1);
}

TEST(ContactEvents, AControllersOwnTriggerIsFixedSoOnlyItsCapsuleMeetsOtherVolumes)
{
    test::PhysicsScene world;
    world.object("Floor", Vec3(0, -0.5f, 0)).addComponent<BoxCollider>().size = Vec3(20, 1, 20);
    GameObject& crew = world.object("Crew", Vec3(3, 1, 0));
    crew.addComponent<BoxCollider>().isTrigger = true;
    auto& crewEars = crew.addComponent<Listener>();
    GameObject& player = world.object("Player", Vec3(0, 1.02f, 0));
    auto& controller = player.addComponent<CharacterController>();
    auto& volume = player.addComponent<CapsuleCollider>();
    volume.isTrigger = true;
    // Wider than the controller's radius of 0.5, so this volume overlaps the crew's before the
    // capsule does.
    volume.radius = 0.6f;
    auto& playerEars = player.addComponent<Listener>();
    world.begin();
    for (int i = 0; i < 60; ++i) {
        // 60 * 0.05 = 3 m brings the player to the crew's centre, while the small downward part
        // keeps it pressed to the floor.
        controller.move(Vec3(0.05f, -0.01f, 0));
        world.frame();
    }
    // The capsule brushing the floor, or the two volumes overlapping, says nothing.
    ASSERT_EQ(playerEars.count("enter"), 1);
    EXPECT_EQ(playerEars.heard[0].other, "Crew");
    // A second enter here would mean that the two trigger volumes had also met each other.
    ASSERT_EQ(crewEars.count("enter"), 1);
    EXPECT_EQ(crewEars.heard[0].other, "Player");
}

TEST(ContactEvents, DisabledBehavioursHearNothingAndTheOthersStillDo)
{
    test::PhysicsScene world;
    GameObject& zone = world.object("Zone", Vec3(0));
    zone.addComponent<BoxCollider>().isTrigger = true;
    auto& asleep = zone.addComponent<Listener>();
    auto& awake = zone.addComponent<Listener>();
    // Switched off before begin(), and on the same object as the listener that stays awake, so the
    // choice is made per behaviour and not per object.
    asleep.setEnabled(false);
    GameObject& crate = world.object("Crate", Vec3(0));
    crate.addComponent<BoxCollider>().size = Vec3(0.2f);
    // Without gravity the crate stays in the zone, where it already is at the start.
    crate.addComponent<Rigidbody>().useGravity = false;
    world.begin();
    world.frames(3);
    EXPECT_TRUE(asleep.heard.empty());
    EXPECT_EQ(awake.count("enter"), 1);
    // Three frames give three stays, because the first frame brings both the enter and a stay.
    EXPECT_EQ(awake.count("stay"), 3);
}

}
}
