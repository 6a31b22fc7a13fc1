// Physics components as scene files write them: every field read, and bad sizes and masses
// refused with one line each when the scene loads.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_file.h"
#include "support/temp_assets.h"

namespace pel {
namespace {

TEST(PhysicsSceneData, FieldsLoadFromSceneFilesAndBadOnesAreRefusedAtLoad)
{
    test::TempAssets assets;
    // Written as scenes/deck.json and loaded below by its bare name. Frame and Rosette are sound,
    // while Flat and Ghost each hold one bad value.
    assets.write("scenes/deck.json", R"({"objects": [
        {"name": "Frame", "components": [{"type": "Rigidbody", "isKinematic": true}]},
        {"name": "Rosette", "position": [0, -2, 0], "components": [
            {"type": "BoxCollider", "size": [1, 2, 1], "center": [0, 0.5, 0]},
            {"type": "Rigidbody", "mass": 40, "drag": "Infinity", "useGravity": true,
             "constraints": {"freezeRotationX": true, "freezeRotationZ": true}},
            {"type": "ConfigurableJoint", "connectedBody": "/Frame", "xMotion": "Locked", "yMotion": "Limited",
             "zMotion": "Locked", "linearLimit": 0.25}]},
        {"name": "Flat", "components": [{"type": "BoxCollider", "size": [1, 0, 1]}]},
        {"name": "Ghost", "components": [{"type": "SphereCollider", "radius": 0.5},
                                         {"type": "Rigidbody", "mass": -3}]}
    ]})");
    std::unique_ptr<Scene> scene = loadSceneFile("deck");
    GameObject* rosette = scene->findPath("/Rosette");
    auto* body = rosette->getComponent<Rigidbody>();
    EXPECT_EQ(body->mass, 40);
    // JSON has no number for infinity, so the file gives the drag as a string, which the loader
    // has to turn into the float.
    EXPECT_TRUE(std::isinf(body->drag));
    EXPECT_TRUE(body->constraints.freezeRotationX && body->constraints.freezeRotationZ && !body->constraints.freezeRotationY);
    auto* joint = rosette->getComponent<ConfigurableJoint>();
    EXPECT_EQ(joint->yMotion, JointMotion::Limited);
    // The file names the other body by its object's path, and loading must resolve that to the
    // Rigidbody component on the object.
    EXPECT_EQ(joint->connectedBody.get(), scene->findPath("/Frame")->getComponent<Rigidbody>());
    EXPECT_EQ(rosette->getComponent<BoxCollider>()->center, Vec3(0, 0.5f, 0));

    // Capturing starts after the load, so the lines checked below come from beginning the scene.
    Log::Capture log;
    Scene::setActive(scene.get());
    PhysicsSystem physics;
    // The physics system has to know the scene before it begins, the same order the physics
    // fixture keeps.
    physics.sceneCreated(*scene);
    scene->begin();
    // The whole list is compared, so the order counts too, and Ghost's valid sphere must add no
    // line of its own.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "BoxCollider on /Flat: size must be above zero on every axis (it is 1, 0, 1); the collider is left out",
                               "Rigidbody on /Ghost: mass must be above zero (it is -3); the body is left out"}));
    // Infinite drag holds the hung rosette where it was placed.
    for (int i = 0; i < 20; ++i) physics.fixedStep(*scene);
    EXPECT_EQ(rosette->transform().position(), Vec3(0, -2, 0));
    // Ends the scene while the physics system still exists. Left to the end of the test, the
    // system would go first, as it was declared later.
    scene.reset();
    Scene::setActive(nullptr);
}

}
}
