// Cameras: the main camera and the mapping between the world and the view.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/camera.h"

namespace pel {
namespace {

TEST(Camera, MainCameraIsTheTaggedEnabledOne)
{
    Scene scene("cameras");
    Scene::setActive(&scene);
    auto& other = scene.createObject("Overview").addComponent<Camera>();
    GameObject& tagged = scene.createObject("Player view");
    tagged.setTag("MainCamera");
    auto& main = tagged.addComponent<Camera>();
    scene.begin();
    EXPECT_EQ(Camera::main(), &main);
    EXPECT_EQ(Camera::forScene(scene), &main);
    tagged.setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::forScene(scene), &other) << "the renderer falls back on any enabled camera";
    Scene::setActive(nullptr);
}

TEST(Camera, ViewportPointsAndRays)
{
    Scene scene("cameras");
    GameObject& o = scene.createObject("Camera");
    o.transform().setPosition(Vec3(1, 2, 3));
    o.transform().setEulerAngles(Vec3(0, 90, 0));  // looking along +x
    auto& camera = o.addComponent<Camera>();
    camera.setAspect(2);
    Ray centre = camera.viewportPointToRay(Vec2(0.5f));
    EXPECT_NEAR(glm::distance(centre.direction, Vec3(1, 0, 0)), 0, 1e-5f);
    EXPECT_EQ(centre.origin, Vec3(1, 2, 3));
    Vec3 ahead = camera.worldToViewportPoint(Vec3(11, 2, 3));
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    // Right of the view is -z when looking along +x; up stays up.
    Vec3 right = camera.worldToViewportPoint(Vec3(11, 2, 0));
    EXPECT_GT(right.x, 0.5f);
    Vec3 up = camera.worldToViewportPoint(Vec3(11, 4, 3));
    EXPECT_GT(up.y, 0.5f);
    // A ray through a viewport point comes back to it.
    Ray corner = camera.viewportPointToRay(Vec2(0.9f, 0.2f));
    Vec3 back = camera.worldToViewportPoint(corner.origin + corner.direction * 7.0f);
    EXPECT_NEAR(back.x, 0.9f, 1e-4f);
    EXPECT_NEAR(back.y, 0.2f, 1e-4f);
}

}
}
