// Sweeping a body's shape along a line: it meets fixed colliders and other bodies, stopping short
// of them by the fraction reported; it passes its own parts, trigger volumes, characters and
// characters-only volumes, and what it moves away from or slides along.
#include <gtest/gtest.h>

#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "physics_fixture.h"

namespace pel {
namespace {

// A 0.8 m box at x = 0, resting on a floor whose top is at y = 0.
struct Sweep {
    test::PhysicsScene world;
    Rigidbody* box = nullptr;

    Sweep()
    {
        world.object("Floor", Vec3(0, -0.5f, 0)).addComponent<BoxCollider>().size = Vec3(40, 1, 40);
        GameObject& crate = world.object("Crate", Vec3(0, 0.4f, 0));
        crate.addComponent<BoxCollider>().size = Vec3(0.8f);
        box = &crate.addComponent<Rigidbody>();
        box->isKinematic = true;
    }
    GameObject& obstacle(const char* name, const Vec3& at) { return world.object(name, at); }
    bool along(const Vec3& to, float& fraction, Vec3& normal)
    {
        return Physics::sweep(*box, Vec3(0, 0.4f, 0), to, Quat(1, 0, 0, 0), fraction, normal);
    }
};

TEST(BodySweep, AFixedWallOrAnotherBodyStopsItAndWhatIsPassableDoesNot)
{
    struct Case {
        const char* what;
        bool stops;
    };
    for (Case c : {Case{"wall", true}, Case{"body", true}, Case{"trigger", false}, Case{"character", false},
                   Case{"characters only", false}}) {
        Sweep s;
        GameObject& thing = s.obstacle(c.what, Vec3(3, 0.5f, 0));
        std::string what = c.what;
        if (what == "character") {
            thing.addComponent<CharacterController>().center = Vec3(0, 1, 0);
        } else {
            auto& box = thing.addComponent<BoxCollider>();
            box.size = Vec3(1, 1, 4);
            box.isTrigger = what == "trigger";
            box.charactersOnly = what == "characters only";
            if (what == "body") thing.addComponent<Rigidbody>().isKinematic = true;
        }
        s.world.begin();
        s.world.frame();
        float fraction = 1;
        Vec3 normal;
        bool met = s.along(Vec3(6, 0.4f, 0), fraction, normal);
        EXPECT_EQ(met, c.stops) << c.what;
        if (!met) continue;
        // The box's face reaches the obstacle's face at x = 2.5: 2.1 of the 6 m.
        EXPECT_NEAR(fraction * 6, 2.1f, 0.02f) << c.what;
        EXPECT_NEAR(normal.x, -1, 1e-3f) << c.what;
    }
}

TEST(BodySweep, TheFloorItRestsOnHoldsItBackOnlyWhenItMovesIntoIt)
{
    Sweep s;
    s.world.begin();
    s.world.frame();
    float fraction = 1;
    Vec3 normal;
    // Lifted, pushed across, and pushed down 2 m.
    EXPECT_FALSE(s.along(Vec3(0, 2, 0), fraction, normal));
    EXPECT_FALSE(s.along(Vec3(5, 0.4f, 0), fraction, normal));
    ASSERT_TRUE(s.along(Vec3(0, -1.6f, 0), fraction, normal));
    EXPECT_LT(fraction * 2, 0.02f);
    EXPECT_NEAR(normal.y, 1, 1e-3f);
}

}
}
