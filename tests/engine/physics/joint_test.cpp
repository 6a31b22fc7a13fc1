// The configurable joint: a body hung on it holds while its vertical motion is limited and sinks
// once that motion is free; a joint to another body carries it along.
#include <gtest/gtest.h>

#include "engine/physics/configurable_joint.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "physics_fixture.h"

namespace pel {
namespace {

ConfigurableJoint& hang(test::PhysicsScene& world, GameObject& rosette, Rigidbody* from)
{
    rosette.addComponent<BoxCollider>().size = Vec3(0.5f);
    rosette.addComponent<Rigidbody>().mass = 20;
    auto& joint = rosette.addComponent<ConfigurableJoint>();
    joint.connectedBody = from;
    joint.xMotion = joint.zMotion = JointMotion::Locked;
    joint.yMotion = JointMotion::Limited;
    joint.linearLimit = 0.1f;
    (void)world;
    return joint;
}

TEST(ConfigurableJoint, AHungBodyHoldsWhileLimitedAndSinksWhenFreed)
{
    test::PhysicsScene world;
    GameObject& rosette = world.object("Rosette", Vec3(0, 5, 0));
    ConfigurableJoint& joint = hang(world, rosette, nullptr);
    world.begin();
    world.frames(100);
    float y = rosette.transform().position().y;
    EXPECT_GT(y, 5 - 0.15f);
    EXPECT_LT(y, 5.01f);

    joint.yMotion = JointMotion::Free;
    world.frames(50);
    EXPECT_LT(rosette.transform().position().y, 5 - 3.0f);
    // Sideways it stays locked.
    EXPECT_NEAR(rosette.transform().position().x, 0, 1e-3f);
    EXPECT_NEAR(rosette.transform().position().z, 0, 1e-3f);

    // Held by infinite drag on a free joint, as a winch at depth does.
    rosette.getComponent<Rigidbody>()->drag = std::numeric_limits<float>::infinity();
    float held = rosette.transform().position().y;
    world.frames(20);
    EXPECT_NEAR(rosette.transform().position().y, held, 1e-4f);
}

TEST(ConfigurableJoint, AJointToAKinematicBodyRidesWithIt)
{
    test::PhysicsScene world;
    GameObject& arm = world.object("Arm", Vec3(0, 5, 0));
    auto& armBody = arm.addComponent<Rigidbody>();
    armBody.isKinematic = true;
    GameObject& rosette = world.object("Rosette", Vec3(0, 3, 0));
    hang(world, rosette, &armBody);
    world.begin();
    world.frames(20);
    for (int i = 0; i < 100; ++i) {
        arm.transform().translate(Vec3(0.02f, 0, 0));
        world.frame();
    }
    EXPECT_NEAR(rosette.transform().position().x, 2, 0.1f);
    EXPECT_NEAR(rosette.transform().position().y, 3, 0.15f);
}

}
}
