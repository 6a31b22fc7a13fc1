// A draw that once took 10 to 220 seconds on the software rasteriser: a thin box of the plain lit
// material (a ladder tread of the rolling ship, as the crate deck's camera saw it). The lit material
// samples a 1 x 1 white texture where it has none; with anisotropic filtering asked for, the thin
// faces' texture-coordinate gradients sent the rasteriser's anisotropic filter into its slowest
// path. The fixture keeps the tread's and the view's matrices as they were.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/gpu/gl.h"
#include "engine/render/sky.h"
#include "render_test.h"

namespace pel {
namespace {

using test::RenderTest;

TEST_F(RenderTest, ThinLitBoxAtAGrazingAngleDrawsInMilliseconds)
{
    target = std::make_unique<RenderTarget>(640, 360, 4);
    const Mat4 tread{{0.899966f, -0.00783528f, 0, 0}, {0.000348235f, 0.0399985f, 0, 0}, {0, 0, 0.27f, 0}, {-4.65821f, 4.82074f, 2.385f, 1}};
    const Mat4 viewProjection{{0.974277079f, 5.15025613e-06f, -0.00172446831f, -0.00172438193f},
                              {0, 1.73204803f, 0.00172447087f, 0.00172438449f},
                              {0.00168003072f, -0.00298671681f, 1.00004709f, 0.99999702f},
                              {0.0176403243f, -8.03342247f, 10.3925257f, 10.4920025f}};
    Camera& camera = addCamera();
    camera.fieldOfView = 60;
    camera.nearClip = 0.05f;
    camera.farClip = 2000;
    Mat4 cameraPose = glm::inverse(glm::inverse(glm::perspectiveLH_NO(glm::radians(60.0f), 640.0f / 360.0f, 0.05f, 2000.0f)) * viewProjection);
    camera.transform().setPosition(Vec3(cameraPose[3]));
    camera.transform().setRotation(glm::quat_cast(glm::mat3(cameraPose)));
    Light& sun = addSun();
    sun.transform().setRotation(glm::quatLookAtLH(-glm::normalize(Vec3(0.280166566f, 0.57357657f, 0.76975143f)), Vec3(0, 1, 0)));
    sun.shadows = LightShadows::Soft;
    sun.shadowStrength = 0.75f;
    scene->createObject("Sky").addComponent<Sky>();
    GameObject& object = scene->createObject("Tread");
    object.transform().setPosition(Vec3(tread[3]));
    object.transform().setRotation(glm::quat_cast(glm::mat3(glm::normalize(Vec3(tread[0])), glm::normalize(Vec3(tread[1])), Vec3(0, 0, 1))));
    object.transform().setLocalScale(Vec3(glm::length(Vec3(tread[0])), glm::length(Vec3(tread[1])), 0.27f));
    auto& box = object.addComponent<MeshRenderer>();
    box.setMesh(primitiveMesh("cube"));
    box.setSharedMaterials({material("lit", Color{0.5f, 0.52f, 0.55f, 1})});

    render();  // compiles the shaders and uploads the mesh
    auto start = std::chrono::steady_clock::now();
    render();
    glFinish();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 2.0);
    EXPECT_GT(renderer->stats().drawCalls - renderer->stats().shadowDrawCalls, 1) << "the tread is in view";
}

}
}
