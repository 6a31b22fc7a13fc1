// Culling: boxes through transforms, the frustum test, and what the renderer leaves out of its main
// and shadow passes (and what it must keep).
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/bounds.h"
#include "engine/render/sky.h"
#include "render_test.h"

namespace pel {
namespace {

using test::RenderTest;
using test::Rgb;

TEST(BoundsTest, TransformedBoxHoldsTheMovedCorners)
{
    Bounds unit{Vec3(-1), Vec3(1)};
    Mat4 m = glm::translate(Mat4(1), Vec3(10, 0, 0)) * glm::rotate(Mat4(1), glm::radians(45.0f), Vec3(0, 1, 0)) *
             glm::scale(Mat4(1), Vec3(2, 1, 1));
    Bounds b = unit.transformed(m);
    for (int corner = 0; corner < 8; ++corner) {
        Vec3 p((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
        Vec3 moved = Vec3(m * Vec4(p, 1));
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(moved, b.min - 1e-4f)) && glm::all(glm::lessThanEqual(moved, b.max + 1e-4f)))
            << "corner " << corner;
    }
    // No looser than the turned box needs: half extent x = z = (2 + 1) / sqrt 2.
    EXPECT_NEAR(b.max.x - 10, 3 / std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.max.y, 1, 1e-5f);
}

TEST(FrustumTest, BoxesInsideOutsideAndAcrossThePlanes)
{
    // A camera at the origin looking along +z, 90 degrees wide, seeing 0.1 to 100 m.
    Mat4 view = glm::lookAtLH(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0));
    Frustum f = Frustum::fromViewProjection(glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 0.1f, 100.0f) * view);
    struct Case {
        const char* what;
        Vec3 centre, half;
        bool visible;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 10}, {1, 1, 1}, true},
        {"behind", {0, 0, -10}, {1, 1, 1}, false},
        {"round the camera", {0, 0, 0}, {5, 5, 5}, true},
        {"left of the view", {-30, 0, 10}, {1, 1, 1}, false},
        {"across the left plane", {-10.5f, 0, 10}, {1, 1, 1}, true},
        {"above the view", {0, 30, 10}, {1, 1, 1}, false},
        {"beyond the far plane", {0, 0, 150}, {1, 1, 1}, false},
        {"across the far plane", {0, 0, 100.5f}, {1, 1, 1}, true},
        {"a wide flat sheet under the view", {0, -3, 0}, {500, 0.01f, 500}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(f.intersects({c.centre - c.half, c.centre + c.half}), c.visible) << c.what;
}

TEST_F(RenderTest, PiecesOutOfViewAreNotDrawnUnlessTheirMarginReachesIn)
{
    addCamera(Vec3(0, 0, -5));
    auto grey = material("lit", Color{0.5f, 0.5f, 0.5f, 1});
    addMesh("Ahead", "cube", Vec3(0), {grey});
    addMesh("Behind", "cube", Vec3(0, 0, -12), {grey});
    auto& moved = addMesh("Moved by its shader", "cube", Vec3(0, 0, -9), {grey});
    GameObject& sky = scene->createObject("Sky");
    sky.addComponent<Sky>().fog = false;
    render();
    // The cube ahead and the sky.
    EXPECT_EQ(renderer->stats().drawCalls, 2);
    moved.boundsMargin = Vec3(0, 0, 5);
    render();
    EXPECT_EQ(renderer->stats().drawCalls, 3);
}

// Looking down on a ground plane; the sun stands low in the west, so a tall post east of the view,
// outside the camera's frustum, throws its shadow back across the middle of the image.
TEST_F(RenderTest, ShadowCastersAreCulledToTheSunsViewNotTheCameras)
{
    addCamera(Vec3(0, 10, 0), Vec3(90, 0, 0)).fieldOfView = 30;
    Light& sun = addSun(Vec3(30, 90, 0));
    sun.shadows = LightShadows::Hard;
    sun.shadowStrength = 1;
    sun.shadowDistance = 40;
    GameObject& sky = scene->createObject("Sky");
    sky.addComponent<Sky>().fog = false;
    auto white = material("lit", Color{1, 1, 1, 1});
    addMesh("Ground", "plane", Vec3(0), {white}, Vec3(4, 1, 4));
    // Each renderer on its own: combined, the three would be one caster with one box round them all.
    renderer->setCombineStatic(false);
    render();
    int lit = centre().r + centre().g + centre().b;
    int shadowCasters = renderer->stats().shadowDrawCalls;

    addMesh("Post out of view", "cube", Vec3(-5, 3, 0), {white}, Vec3(0.6f, 6, 6));
    addMesh("Far off caster", "cube", Vec3(0, 3, 400), {white});
    render();
    int shaded = centre().r + centre().g + centre().b;
    EXPECT_LT(shaded + 100, lit) << "the post's shadow must reach the middle of the view";
    EXPECT_EQ(renderer->stats().shadowDrawCalls, shadowCasters + 1) << "only the post is near enough to cast";
}

}
}
