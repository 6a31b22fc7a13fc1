// Shared set-up of the rendering tests: a small offscreen target on the headless context, a
// renderer, scenes built in code, and pixel reads of the rendered image.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/gpu/headless_context.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/scene/asset.h"

namespace pel::test {

// Gives a rendering test a scene, a small offscreen target and a renderer, and turns the drawn
// image back into numbers. A test fills the scene through the helpers and calls render, which
// begins the scene if needed, draws it and copies the image to memory. Pixel reads come from that
// copy, so they need a render first and show the latest one. Colours are ints, so sums and
// differences of channels do not wrap as bytes would.
struct Rgb {
    int r, g, b;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

class RenderTest : public ::testing::Test {
protected:
    static constexpr int width = 96;
    static constexpr int height = 64;

    void SetUp() override
    {
        // The context comes first because the target and the renderer below need it for their GL
        // objects.
        gpu::HeadlessContext::shared();
        scene = std::make_unique<Scene>("render test");
        Scene::setActive(scene.get());
        target = std::make_unique<RenderTarget>(width, height, 1);
        renderer = std::make_unique<Renderer>();
    }
    void TearDown() override
    {
        renderer.reset();
        // Clears the active scene before it is destroyed, and leaves it alone if a test made some
        // other scene active.
        if (Scene::active() == scene.get()) Scene::setActive(nullptr);
        scene.reset();
    }

    // A main camera at position looking along +z, turned by Euler degrees.
    Camera& addCamera(const Vec3& position = Vec3(0, 0, -5), const Vec3& euler = Vec3(0))
    {
        GameObject& o = scene->createObject("Main Camera");
        o.setTag("MainCamera");
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        return o.addComponent<Camera>();
    }
    Light& addSun(const Vec3& euler = Vec3(50, -30, 0))
    {
        GameObject& o = scene->createObject("Sun");
        o.transform().setEulerAngles(euler);
        return o.addComponent<Light>();
    }
    MeshRenderer& addMesh(const char* name, const char* primitive, const Vec3& position, std::vector<std::shared_ptr<Material>> materials,
                          const Vec3& scale = Vec3(1))
    {
        GameObject& o = scene->createObject(name);
        o.transform().setPosition(position);
        o.transform().setLocalScale(scale);
        auto& r = o.addComponent<MeshRenderer>();
        r.setMesh(primitiveMesh(primitive));
        // The list order is the order of the passes. Several meshes given the same pointer share
        // one material.
        r.setSharedMaterials(std::move(materials));
        return r;
    }
    static std::shared_ptr<Material> material(const char* shader, const Color& color, const char* name = "test material")
    {
        auto m = std::make_shared<Material>(AssetLibrary::load<Shader>(Shader::assetName(shader)), name);
        m->setColor(color);
        return m;
    }

    void render()
    {
        // A test may have begun the scene itself or rendered before, and begin must not run twice.
        if (!scene->hasBegun()) scene->begin();
        renderer->render(*scene, *target);
        pixels = target->readPixels();
    }
    // x from the left, y from the top.
    Rgb pixel(int x, int y) const
    {
        // Pixel (48, 32) starts at byte (32 * 96 + 48) * 4 = 12480. Nothing checks the range: x
        // must be 0 to 95 and y 0 to 63.
        const std::uint8_t* p = &pixels[static_cast<std::size_t>((y * width + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    Rgb centre() const { return pixel(width / 2, height / 2); }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<RenderTarget> target;
    std::unique_ptr<Renderer> renderer;
    std::vector<std::uint8_t> pixels;
};

}
