// Ray casts: the nearer of two objects, the maximum distance, triggers and the ray's own start.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "physics_fixture.h"

namespace pel {
namespace {

// A crate is a box of edge 0.5 with no Rigidbody, so its faces lie 0.25 from the position given.
// The distances expected below rest on that: a crate centred at z = 3 is met at 2.75.
GameObject& crateAt(test::PhysicsScene& world, const std::string& name, const Vec3& at)
{
    GameObject& o = world.object(name, at);
    o.addComponent<BoxCollider>().size = Vec3(0.5f);
    return o;
}

TEST(Raycast, HitsTheNearerOfTwoWithPointAndDistance)
{
    test::PhysicsScene world;
    // The farther crate is created first, so a cast that returned the first object made would be
    // caught out.
    crateAt(world, "Far", Vec3(0, 0, 6));
    crateAt(world, "Near", Vec3(0, 0, 3));
    world.begin();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), 10, hit));
    EXPECT_EQ(hit.gameObject->name(), "Near");
    EXPECT_NEAR(hit.distance, 2.75f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 2.75f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    ASSERT_NE(hit.collider, nullptr);
}

TEST(Raycast, MissesWhatLiesBeyondItsMaximumDistance)
{
    // The near face of a thin target at the given distance, with a ray 2 long.
    struct Case {
        float distance;
        bool hits;
    };
    // The direction has length 5 while the maximum is 2. The maximum counts in metres along the
    // ray, not in multiples of the direction: taken as multiples it would reach z = 10 and hit the
    // target at 2.5. The last case stops just short of 2, as rounding could decide a hit at
    // exactly 2.
    for (Case c : {Case{2.5f, false}, Case{1.5f, true}, Case{2.0f - 1e-3f, true}}) {
        test::PhysicsScene world;
        // The target is 0.1 thick, so adding half of that to its centre puts the near face at
        // c.distance: for 2.5 the centre is at 2.55.
        world.object("Target", Vec3(0, 0, c.distance + 0.05f)).addComponent<BoxCollider>().size = Vec3(1, 1, 0.1f);
        world.begin();
        RaycastHit hit;
        EXPECT_EQ(Physics::raycast(Vec3(0), Vec3(0, 0, 5), 2, hit), c.hits) << c.distance;
    }
}

TEST(Raycast, PassesThroughTriggersAndWhatItStartsInside)
{
    test::PhysicsScene world;
    // The trigger lies across the ray between its start and the target, and the player's box
    // encloses the start, so both have to be skipped to reach the target.
    world.object("Zone", Vec3(0, 0, 1)).addComponent<BoxCollider>().isTrigger = true;
    crateAt(world, "Player", Vec3(0));
    crateAt(world, "Target", Vec3(0, 0, 4));
    world.begin();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), 10, hit));
    EXPECT_EQ(hit.gameObject->name(), "Target");
}

TEST(Raycast, ReportsTheBodyAsTheObjectAndTheChildColliderThatWasHit)
{
    test::PhysicsScene world;
    GameObject& crate = world.object("Crate", Vec3(0, 0, 5));
    auto& body = crate.addComponent<Rigidbody>();
    body.isKinematic = true;
    // The crate's own box is shifted 3 m sideways, off the ray, which leaves the handle as the one
    // thing to hit.
    crate.addComponent<BoxCollider>().center = Vec3(3, 0, 0);
    // The position is in world space although the handle has a parent. Its box is 0.2 deep, so the
    // near face is at 4.5 - 0.1 = 4.4.
    GameObject& handle = world.object("Handle", Vec3(0, 0, 4.5f), &crate);
    auto& handleBox = handle.addComponent<BoxCollider>();
    handleBox.size = Vec3(0.2f);
    world.begin();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), 10, hit));
    // The hit names the object that carries the body, while the collider is the child's. Code that
    // needs the exact part has to look at hit.collider.
    EXPECT_EQ(hit.gameObject, &crate);
    EXPECT_EQ(hit.rigidbody, &body);
    EXPECT_EQ(hit.collider, &handleBox);
    EXPECT_NEAR(hit.distance, 4.4f, 1e-3f);
}

TEST(Raycast, SeesObjectsWhereTheirTransformsAreNowAndForgetsDeactivatedOnes)
{
    test::PhysicsScene world;
    GameObject& crate = crateAt(world, "Crate", Vec3(0, 0, 3));
    world.begin();
    world.frame();
    // No frame runs between this move and the cast, so the cast has to take up changed transforms
    // itself. The same holds for the deactivation below.
    crate.transform().setPosition(Vec3(0, 0, 8));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), 10, hit));
    EXPECT_NEAR(hit.distance, 7.75f, 1e-3f);
    crate.setActive(false);
    EXPECT_FALSE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), 10, hit));
}

TEST(Raycast, MeshCollidersAreFloorsForBodiesAndTargetsForRays)
{
    test::PhysicsScene world;
    GameObject& deck = world.object("Deck", Vec3(0, -1, 0));
    deck.transform().setLocalScale(Vec3(2, 1, 2));
    // Four corners make two triangles, 10 by 10 before scaling. Both are wound so that the cross
    // product of their edges, (second - first) x (third - first), points up.
    deck.addComponent<MeshCollider>().setMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    GameObject& crate = world.object("Crate", Vec3(8, 1, 8));
    crate.addComponent<BoxCollider>();
    crate.addComponent<Rigidbody>();
    world.begin();
    world.frames(100);
    // Scaled by two: the deck reaches x = 10, so the crate lands on it.
    EXPECT_NEAR(crate.transform().position().y, -0.5f, 0.05f);
    RaycastHit hit;
    // The ray comes down at x = z = -9, which is also outside the unscaled mesh, and meets the
    // deck after 3 - (-1) = 4 m.
    ASSERT_TRUE(Physics::raycast(Vec3(-9, 3, -9), Vec3(0, -1, 0), 10, hit));
    EXPECT_EQ(hit.gameObject, &deck);
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
}

TEST(Raycast, AMeshColliderWithoutTrianglesIsRefused)
{
    // The capture has to exist before the mesh is set and the scene begins, or the refusal could
    // be logged unseen.
    Log::Capture log;
    test::PhysicsScene world;
    world.object("Hull", Vec3(0)).addComponent<MeshCollider>().setMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
    world.begin();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"MeshCollider on /Hull: index 2 is past the 2 vertices; the collider is left out"}));
}

TEST(Raycast, ZeroSizedCollidersAreRefusedWithOneLineAndNeverHit)
{
    struct Case {
        const char* name;
        std::function<void(GameObject&)> add;
        const char* line;
    };
    const Case cases[] = {
        {"Box", [](GameObject& o) { o.addComponent<BoxCollider>().size = Vec3(1, 0, 1); },
         "BoxCollider on /Box: size must be above zero on every axis (it is 1, 0, 1); the collider is left out"},
        {"Ball", [](GameObject& o) { o.addComponent<SphereCollider>().radius = -0.5f; },
         "SphereCollider on /Ball: radius must be above zero (it is -0.5); the collider is left out"},
        {"Pill", [](GameObject& o) { o.addComponent<CapsuleCollider>().height = 0; },
         "CapsuleCollider on /Pill: height must be above zero (it is 0); the collider is left out"},
    };
    for (const Case& c : cases) {
        Log::Capture log;
        test::PhysicsScene world;
        // Each object stands on the ray's path, so a collider that was let in despite its bad size
        // could show up as a hit. The name given here is also the path in the expected line.
        c.add(world.object(c.name, Vec3(0, 0, 2)));
        world.begin();
        // This has to be an ASSERT: with an empty log the test must stop before it indexes the
        // first line.
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_EQ(log.lines()[0], c.line);
        RaycastHit hit;
        EXPECT_FALSE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), 10, hit)) << c.name;
    }
}

}
}
