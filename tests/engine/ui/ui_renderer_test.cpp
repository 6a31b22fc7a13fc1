// The UI renderer on the headless context: fills and tints reach the pixels, text covers its
// glyphs, world canvases are depth-tested against the scene and screen canvases lie on top; the
// pointer is an arrow hanging from its tip.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/gpu/gl.h"
#include "engine/gpu/headless_context.h"
#include "engine/ui/detail/ui_renderer.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace pel::test {
namespace {

using namespace pel::ui;

constexpr int W = 160, H = 90;

class Target {
public:
    Target()
    {
        gpu::HeadlessContext::shared();
        glCreateFramebuffers(1, &fbo_);
        glCreateRenderbuffers(2, buffers_);
        glNamedRenderbufferStorage(buffers_[0], GL_RGBA8, W, H);
        glNamedRenderbufferStorage(buffers_[1], GL_DEPTH_COMPONENT24, W, H);
        glNamedFramebufferRenderbuffer(fbo_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers_[0]);
        glNamedFramebufferRenderbuffer(fbo_, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers_[1]);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, W, H);
    }
    ~Target()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(2, buffers_);
    }
    void clear(float depth = 1)
    {
        glClearColor(0, 0, 0, 1);
        glClearDepth(depth);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // (x, y) from the bottom left.
    Vec4 pixel(int x, int y) const
    {
        unsigned char p[4];
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    }

private:
    GLuint fbo_ = 0;
    GLuint buffers_[2] = {};
};

TEST(UiRenderer, FillsTintsAndTextReachThePixels)
{
    Target target;
    target.clear();
    TestScene scene;
    setScreenSize(Vec2(W, H));
    GameObject& canvas = screenCanvas(*scene, "Screen");
    // A red bar over the left half, half filled: red only on its left quarter of the window.
    GameObject& bar = panel(*scene, canvas, "Bar", {-40, 20}, {80, 20});
    bar.getComponent<Image>()->color = Color{1, 0, 0, 1};
    bar.getComponent<Image>()->fillAmount = 0.5f;
    // A white button that is not interactable shows at the disabled tint (0.78 at half alpha).
    int clicks = 0;
    Button& off = button(*scene, canvas, "Off", {40, 20}, {40, 20}, clicks);
    off.interactable = false;
    GameObject& label = element(*scene, canvas, "Label", {0, -25}, {W, 40});
    auto& text = label.addComponent<Text>();
    text.text = "III";
    text.fontSize = 36;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = Color{0, 1, 0, 1};
    scene->begin();

    ui::detail::UiRenderer renderer;
    renderer.drawScreen(*scene, Vec2(W, H));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    EXPECT_NEAR(target.pixel(10, 65).r, 1, 0.01f);
    EXPECT_NEAR(target.pixel(70, 65).r, 0, 0.01f);
    Vec4 tinted = target.pixel(120, 65);
    EXPECT_NEAR(tinted.r, 0.78f * 0.5f, 0.02f);
    // The label's glyphs cover some of its pixels in its colour, and only in its colour.
    int covered = 0;
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < 40; ++y) {
            Vec4 p = target.pixel(x, y);
            covered += p.g > 0.9f;
            EXPECT_LT(p.r + p.b, 0.01f);
        }
    EXPECT_GT(covered, 60);
}

TEST(UiRenderer, PicturesAreShownTintedByTheColour)
{
    Target target;
    target.clear();
    TestScene scene;
    setScreenSize(Vec2(W, H));
    GameObject& canvas = screenCanvas(*scene, "Screen");
    auto& image = *panel(*scene, canvas, "Chart", {0, 0}, {W, H}).getComponent<Image>();
    // Red on the left half, blue on the right.
    std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    image.picture = Asset<Texture2D>(std::make_shared<Texture2D>("chart", 4, 1, rgba), "chart");
    image.color = Color{1, 1, 1, 0.5f};
    scene->begin();

    ui::detail::UiRenderer renderer;
    renderer.drawScreen(*scene, Vec2(W, H));
    EXPECT_NEAR(target.pixel(W / 4, H / 2).r, 0.5f, 0.02f);
    EXPECT_NEAR(target.pixel(W / 4, H / 2).b, 0, 0.02f);
    EXPECT_NEAR(target.pixel(3 * W / 4, H / 2).b, 0.5f, 0.02f);
}

TEST(UiRenderer, WorldCanvasesAreDepthTestedAndScreenCanvasesLieOnTop)
{
    Target target;
    TestScene scene;
    setScreenSize(Vec2(W, H));
    GameObject& wall = worldCanvas(*scene, "Wall", {0, 0, 5}, {400, 400});
    panel(*scene, wall, "Blue", {0, 0}, {400, 400}).getComponent<Image>()->color = Color{0, 0, 1, 1};
    GameObject& screen = screenCanvas(*scene, "Screen");
    panel(*scene, screen, "Corner", {-60, -25}, {20, 20}).getComponent<Image>()->color = Color{1, 1, 0, 1};
    scene->begin();

    Mat4 view = glm::lookAtLH(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0));
    Mat4 viewProjection = glm::perspectiveLH_NO(glm::radians(60.0f), float(W) / H, 0.1f, 100.0f) * view;
    ui::detail::UiRenderer renderer;
    target.clear();
    renderer.drawWorld(*scene, viewProjection, Vec3(0));
    renderer.drawScreen(*scene, Vec2(W, H));
    EXPECT_NEAR(target.pixel(W / 2, H / 2).b, 1, 0.01f);
    EXPECT_NEAR(target.pixel(20, 20).r, 1, 0.01f);

    // Scene geometry nearer than the wall everywhere (depth cleared to the near plane).
    target.clear(0);
    renderer.drawWorld(*scene, viewProjection, Vec3(0));
    renderer.drawScreen(*scene, Vec2(W, H));
    EXPECT_NEAR(target.pixel(W / 2, H / 2).b, 0, 0.01f);
    EXPECT_NEAR(target.pixel(20, 20).r, 1, 0.01f);
}

TEST(UiRenderer, ThePointerHangsDownAndRightFromItsTip)
{
    Target target;
    target.clear();
    ui::detail::UiRenderer renderer;
    renderer.drawPointer(Vec2(80, 60), Vec2(W, H));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // White inside the head, below and right of the tip; nothing above it or to its left.
    Vec4 inside = target.pixel(83, 52);
    EXPECT_GT(inside.r + inside.g + inside.b, 2.9f);
    EXPECT_LT(target.pixel(80, 66).r, 0.01f);
    EXPECT_LT(target.pixel(74, 52).r, 0.01f);
    EXPECT_LT(target.pixel(100, 52).r, 0.01f);
}

}
}
