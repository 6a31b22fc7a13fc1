// Facing: the interaction's facing angle (a diagnostic of the carried object) and RotateToFace.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "game/player/desktop/web_interaction_script.h"
#include "game/player/vr/rotate_to_face.h"
#include "support/frame_runner.h"

namespace game {
namespace {

TEST(FacingAngle, DegreesBetweenForwardAndTheWayFromTheObjectToTheBody)
{
    struct Case {
        pel::Vec3 object, body, forward;
        float degrees;
    };
    const Case cases[] = {
        {{0, 0, 2}, {0, 0, 0}, {0, 0, 1}, 180},         // in front: the way back to the body is behind
        {{0, 0, -2}, {0, 0, 0}, {0, 0, 1}, 0},          // behind
        {{3, 0, 0}, {0, 0, 0}, {0, 0, 1}, 90},          // beside
        {{1, 0, 1}, {0, 0, 0}, {0, 0, 1}, 135},
        {{0, 0, 2}, {0, 0, 0}, {0, 0, 5}, 180},         // forward's length does not matter
        {{1, 2, 3}, {1, 2, 3}, {0, 0, 1}, 0},           // same place: no direction
        {{1, 2, 3}, {1, 2, 3.000005f}, {0, 0, 1}, 0},   // within 0.00001: no direction either
        {{0, 0, 2}, {0, 0, 0}, {0, 0, 0}, 0},           // no forward
    };
    for (const Case& c : cases)
        EXPECT_NEAR(facingAngle(c.object, c.body, c.forward), c.degrees, 1e-3f)
            << c.object.x << " " << c.object.y << " " << c.object.z;
}

TEST(FacingAngle, NoObjectReadsZero)
{
    pel::test::TestScene scene;
    pel::GameObject& body = scene->createObject("Body");
    auto& interaction = body.addComponent<Web_InteractionScript>();
    interaction.body_ref = &body;
    EXPECT_EQ(interaction.IsFacingTarget(nullptr), 0);
    pel::GameObject& bottle = scene->createObject("Bottle");
    bottle.transform().setPosition({0, 0, 1});
    EXPECT_NEAR(interaction.IsFacingTarget(&bottle), 180, 1e-3f);
}

TEST(RotateToFace, ForwardPointsAtTheTargetWithWorldUpKeptUp)
{
    for (pel::Vec3 target : {pel::Vec3(0, 0, 5), pel::Vec3(3, 0, 0), pel::Vec3(-2, 4, -1), pel::Vec3(1, -3, 2)}) {
        pel::test::TestScene scene;
        pel::GameObject& sign = scene->createObject("Sign");
        sign.transform().setPosition({0.5f, 1, 0.5f});
        sign.transform().setEulerAngles({30, 70, 10});
        pel::GameObject& goal = scene->createObject("Goal");
        goal.transform().setPosition(target);
        sign.addComponent<RotateToFace>().Target = &goal;
        scene->begin();
        pel::test::runFrame(*scene);

        pel::Vec3 wanted = glm::normalize(target - sign.transform().position());
        EXPECT_NEAR(glm::dot(sign.transform().forward(), wanted), 1, 1e-5f) << target.x << " " << target.y << " " << target.z;
        // No roll: the right side stays level and the top leans toward world up.
        EXPECT_NEAR(sign.transform().right().y, 0, 1e-5f);
        EXPECT_GT(sign.transform().up().y, 0);
        // It keeps facing a target that moves.
        goal.transform().setPosition(target + pel::Vec3(0, 0, 3));
        pel::test::runFrame(*scene);
        wanted = glm::normalize(goal.transform().position() - sign.transform().position());
        EXPECT_NEAR(glm::dot(sign.transform().forward(), wanted), 1, 1e-5f);
    }
}

}
}
