// The renderer: sun and shadows, sky and fog, passes per material, transparency, lines, particles,
// global values in material shaders, and the counts it reports.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/gpu/gl.h"
#include "engine/gpu/shader_values.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sky.h"
#include "render_test.h"

namespace pel {
namespace {

using test::RenderTest;
using test::Rgb;

// Draws small scenes and judges the renderer by the pixels read back and by its counts, draw
// records and log lines. Many tests render one scene several times, change a single thing in
// between and compare the results, so the checks use differences with a margin instead of exact
// colours. Light and shadow are compared by the sum of the three channels, from 0 to 765. The sky
// counts as one draw call, which the expected counts allow for.
int brightness(const Rgb& c) { return c.r + c.g + c.b; }

// Looking straight down on a white ground with a post in the middle (x to the right of the image,
// z up it); the sun shines from 45 degrees up, turned about y by yaw.
class ShadowTest : public RenderTest {
protected:
    void build(LightShadows shadows, float yaw)
    {
        // Turning 90 degrees about x points the camera straight down from 20 units up.
        addCamera(Vec3(0, 20, 0), Vec3(90, 0, 0)).fieldOfView = 40;
        Light& sun = addSun(Vec3(45, yaw, 0));
        sun.shadows = shadows;
        sun.shadowStrength = 1;
        // The 10 by 10 plane becomes 30 by 30, enough to fill the view, so the sampled pixels
        // beside the post are ground.
        addMesh("Ground", "plane", Vec3(0), {material("lit", Color{1, 1, 1, 1})}, Vec3(3, 1, 3));
        // Four high and centred at 2, the post stands on the ground. With the sun at 45 degrees
        // its shadow is about as long as the post is high.
        addMesh("Post", "cube", Vec3(0, 2, 0), {material("lit", Color{1, 1, 1, 1})}, Vec3(1, 4, 1));
        GameObject& sky = scene->createObject("Sky");
        // Fog would tint the ground by distance and blur the comparison of lit and shaded pixels.
        sky.addComponent<Sky>().fog = false;
    }
};

TEST_F(ShadowTest, ShadowFallsAwayFromTheSun)
{
    struct Case {
        float yaw;
        int dx, dy;  // image offset where the shadow lies (y down the image)
    };
    // At yaw 90 the light travels toward +x, so the shadow lies to the right. At yaw 0 it travels
    // toward +z, which is up the image and so a negative dy.
    const Case cases[] = {{90, 1, 0}, {-90, -1, 0}, {0, 0, -1}, {180, 0, 1}};
    for (const Case& c : cases) {
        // Each case gets a new scene, since build adds its objects to whatever is there and the
        // suns would pile up. The old scene is destroyed here, so the new one is made active next.
        scene = std::make_unique<Scene>("shadow");
        Scene::setActive(scene.get());
        build(LightShadows::Soft, c.yaw);
        render();
        // For yaw 90 this reads pixel (62, 32), with (34, 32) as its mirror image across the post.
        // Both are clear of the post itself.
        Rgb shadow = pixel(width / 2 + 14 * c.dx, height / 2 + 14 * c.dy);
        Rgb opposite = pixel(width / 2 - 14 * c.dx, height / 2 - 14 * c.dy);
        EXPECT_LT(brightness(shadow) + 60, brightness(opposite)) << "yaw " << c.yaw << ": shadow side " << shadow << ", sun side " << opposite;
    }
}

// Frames without shadows draw the lit material built without its shadow lookups; switching them
// back on must bring the shadow back, and the sunlit side looks the same either way.
TEST_F(ShadowTest, ShadowsSwitchedOffAndOnAgain)
{
    build(LightShadows::Soft, 90);
    Rgb lit[3], shaded[3];
    for (int i = 0; i < 3; ++i) {
        // On, off, on: the middle frame is the one without shadows.
        renderer->setShadows(i != 1);
        render();
        shaded[i] = pixel(width / 2 + 14, height / 2);
        lit[i] = pixel(width / 2 - 14, height / 2);
    }
    EXPECT_LT(brightness(shaded[0]) + 60, brightness(lit[0]));
    EXPECT_NEAR(brightness(shaded[1]), brightness(lit[1]), 6) << "with shadows off";
    // The counts belong to the last frame drawn, the one with shadows on again.
    EXPECT_GT(renderer->stats().shadowDrawCalls, 0) << "shadows on again";
    EXPECT_LT(brightness(shaded[2]) + 60, brightness(lit[2])) << "shadows on again";
    // The sunlit ground may differ by only 3 between the shader with shadow lookups and the one
    // without, so switching causes no visible jump.
    EXPECT_NEAR(brightness(lit[1]), brightness(lit[0]), 3);
}

TEST_F(ShadowTest, NoShadowsWhenTheLightCastsNone)
{
    build(LightShadows::None, 90);
    render();
    Rgb shadowSide = pixel(width / 2 + 14, height / 2);
    Rgb sunSide = pixel(width / 2 - 14, height / 2);
    // The sun still shines here, so the two sides match because the shadow is missing, not because
    // the light is.
    EXPECT_NEAR(brightness(shadowSide), brightness(sunSide), 6);
    // Zero means that no caster was drawn for a shadow map, not just that its result was ignored.
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 0);
}

TEST_F(RenderTest, SunLightsFacesTurnedTowardItAndBackFacesAreCulled)
{
    addCamera(Vec3(0, 0, -5));
    Light& sun = addSun(Vec3(45, 0, 0));  // from behind the camera, onto the quad's front
    auto& quad = addMesh("Quad", "quad", Vec3(0), {material("lit", Color{1, 1, 1, 1})}, Vec3(4));
    render();
    Rgb toward = centre();
    sun.transform().setEulerAngles(Vec3(45, 180, 0));  // from behind the quad
    render();
    Rgb away = centre();
    // With the quad disabled the centre shows the bare background, the reference for the culling
    // check.
    quad.setEnabled(false);
    render();
    Rgb nothing = centre();
    quad.setEnabled(true);
    // The sun keeps its direction from the previous render, so the background is the same and the
    // two sums can be compared for equality.
    quad.gameObject().transform().setEulerAngles(Vec3(0, 180, 0));
    render();
    Rgb back = centre();
    EXPECT_GT(brightness(toward), brightness(away) + 150) << "lit " << toward << " unlit " << away;
    EXPECT_EQ(brightness(back), brightness(nothing)) << "the back of a one-sided quad is not drawn";
}

TEST_F(RenderTest, SkyFollowsTheSun)
{
    // Tilted up by 30 degrees, so the centre pixel is sky.
    addCamera(Vec3(0), Vec3(-30, 0, 0));
    Light& sun = addSun(Vec3(60, 0, 0));
    render();
    Rgb noon = centre();
    // Two degrees leaves the sun just above the horizon; the negative angle further down puts it
    // below.
    sun.transform().setEulerAngles(Vec3(2, 0, 0));
    render();
    Rgb sunset = centre();
    sun.transform().setEulerAngles(Vec3(-40, 0, 0));
    render();
    Rgb night = centre();
    EXPECT_GT(noon.b, noon.r + 40) << "a blue sky by day " << noon;
    // Red minus blue measures warmth apart from brightness, so a sky that merely got darker would
    // not pass.
    EXPECT_GT(sunset.r - sunset.b, noon.r - noon.b + 20) << "warmer toward sunset " << sunset;
    EXPECT_LT(brightness(night) * 4, brightness(noon)) << "dark at night " << night;

    SkyColors day = skyColors(glm::normalize(Vec3(0, 1, 1)));
    // The argument points toward the sun: a height of 0.01 over a distance of 1 is about half a
    // degree above the horizon.
    SkyColors dusk = skyColors(glm::normalize(Vec3(0, 0.01f, 1)));
    EXPECT_GT(day.zenith.b, day.zenith.r);
    EXPECT_GT(dusk.horizon.r, dusk.horizon.b);
}

TEST_F(RenderTest, FogFadesDistantSurfacesIntoTheHorizon)
{
    // The camera and the wall's centre are both at height 1, so the centre pixel looks level at
    // the wall and at the horizon behind it.
    addCamera(Vec3(0, 1, 0));
    addSun();
    auto& wall = addMesh("Wall", "quad", Vec3(0, 1, 10), {material("unlit", Color{1, 0, 0, 1})}, Vec3(200, 200, 1));
    render();
    Rgb near = centre();
    wall.gameObject().transform().setPosition(Vec3(0, 1, 600));
    render();
    Rgb far = centre();
    Rgb horizon = pixel(2, height / 2);  // the sky beside it sits at the horizon too
    // Far enough away that the centre pixel can stand for the horizon's colour in the comparison
    // below.
    wall.gameObject().transform().setPosition(Vec3(0, 1, 50000));
    render();
    Rgb sky = centre();
    EXPECT_GT(near.r, 200);
    EXPECT_LT(near.b, 60);
    EXPECT_GT(far.b, near.b + 80) << "far red fades toward the horizon's colour " << far;
    EXPECT_NEAR(far.r, sky.r, 40);
    (void)horizon;
}

TEST_F(RenderTest, EachMaterialIsOnePassInOrder)
{
    addCamera();
    scene->createObject("Sky").addComponent<Sky>().fog = false;
    auto base = material("unlit", Color{0, 0, 1, 1}, "base");
    auto stain = material("unlit", Color{1, 0, 0, 1}, "stain");
    stain->blend = BlendMode::Alpha;
    // Two materials on one mesh mean it is drawn twice, blue first and the blended red over it. In
    // the other order the blue would hide the red.
    auto& box = addMesh("Filter", "quad", Vec3(0), {base, stain}, Vec3(4));
    // The renderer holds the same material object, so a colour set after the mesh was added shows
    // in the next render.
    stain->setColor(Color{1, 0, 0, 0});
    render();
    Rgb invisibleStain = centre();
    stain->setColor(Color{1, 0, 0, 0.5f});
    render();
    Rgb halfStain = centre();
    stain->setColor(Color{1, 0, 0, 1});
    render();
    Rgb fullStain = centre();
    EXPECT_LT(invisibleStain.r, 10);
    EXPECT_GT(invisibleStain.b, 240);
    EXPECT_GT(halfStain.r, 100);
    EXPECT_GT(halfStain.b, 100);
    EXPECT_GT(fullStain.r, 240);
    EXPECT_LT(fullStain.b, 10);
    // No light is in the scene and so no shadow pass: three draws, less one for the sky.
    EXPECT_EQ(renderer->stats().drawCalls - 1, 2) << "two passes and the sky";
    (void)box;
}

TEST_F(RenderTest, LaterQueueDrawsAfterTheRestOfTheOpaqueScene)
{
    addCamera();
    // Made first and with the shader the others use, so only its queue can put it last.
    auto sea = material("lit", Color{0, 0, 1, 1}, "sea");
    sea->renderQueue = 1;
    // The sea lies at z = 2, behind the wall, so drawing it last must not put it on top.
    addMesh("Sea", "quad", Vec3(0, 0, 2), {sea}, Vec3(8));
    addMesh("Wall", "cube", Vec3(0), {material("unlit", Color{1, 0, 0, 1}, "wall")});
    addMesh("Post", "cube", Vec3(2, 0, 0), {material("lit", Color{0, 1, 0, 1}, "post")});
    // Combined meshes would share a draw, and the log could not show the order of the three
    // materials.
    renderer->setCombineStatic(false);
    std::vector<DrawRecord> log;
    renderer->setDrawLog(&log);
    render();
    // The renderer keeps the pointer, so it is cleared before the local vector goes away.
    renderer->setDrawLog(nullptr);
    std::vector<std::string> opaque;
    for (const DrawRecord& d : log)
        if (std::string(d.pass) == "opaque") opaque.push_back(d.material);
    // Checked with an assertion that stops the test, because back() on an empty list is undefined.
    ASSERT_EQ(opaque.size(), 3u);
    EXPECT_EQ(opaque.back(), "sea");
    EXPECT_GT(centre().r, 200) << "the sea stays behind the wall in front of it " << centre();
    EXPECT_LT(centre().b, 60) << centre();
}

TEST_F(RenderTest, RendererMaterialCopyChangesOnlyThatRenderer)
{
    addCamera(Vec3(0, 0, -6));
    auto shared = material("unlit", Color{0, 1, 0, 1});
    auto& left = addMesh("Left", "quad", Vec3(-1.5f, 0, 0), {shared}, Vec3(2));
    addMesh("Right", "quad", Vec3(1.5f, 0, 0), {shared}, Vec3(2));
    // Asking for the renderer's own material gives it a copy to change; the right quad goes on
    // using the shared one.
    left.material().setColor(Color{0.1f, 0.1f, 0.1f, 1});
    render();
    Rgb leftColour = pixel(width / 2 - 20, height / 2);
    Rgb rightColour = pixel(width / 2 + 20, height / 2);
    EXPECT_LT(leftColour.g, 60) << leftColour;
    EXPECT_GT(rightColour.g, 240) << rightColour;
    EXPECT_EQ(shared->color(), (Color{0, 1, 0, 1}));
    EXPECT_NE(left.sharedMaterial(), shared.get());
}

TEST_F(RenderTest, LineIsDrawnThroughItsPoints)
{
    addCamera(Vec3(0, 0, -5));
    GameObject& rope = scene->createObject("Rope");
    auto& line = rope.addComponent<LineRenderer>();
    line.positions = {Vec3(-3, 0, 0), Vec3(3, 0, 0)};
    line.width = 0.3f;
    line.color = Color{1, 0, 1, 1};
    render();
    // The line runs level through the middle of the image, so this pixel lies on it. The one 15
    // rows higher is background.
    Rgb onLine = pixel(width / 2 + 10, height / 2);
    Rgb offLine = pixel(width / 2 + 10, height / 2 - 15);
    EXPECT_GT(onLine.r, 200);
    EXPECT_LT(onLine.g, 60);
    EXPECT_LT(offLine.r, 200);
    // The positions are 0 and 1. Index 2 is one past the end and throws; it does not lengthen the
    // line.
    EXPECT_THROW(line.setPosition(2, Vec3(0)), IndexOutOfRange);
}

TEST_F(RenderTest, GlobalValueReachesMaterialShaders)
{
    addCamera();
    // No material sets TestTint, so what the fragment shader reads has to come from the global
    // value.
    auto shader = Shader::fromSource("test/global_tint", R"(
#include "engine.glsl"
uniform float TestTint;
#pragma vertex
void main() { gl_Position = pel_ViewProjection * pel_ObjectToWorld * vec4(pel_Position, 1.0); }
#pragma fragment
out vec4 fragColor;
void main() { fragColor = vec4(TestTint, 0.0, 0.0, 1.0); }
)");
    auto tinted = std::make_shared<Material>(Asset<Shader>(shader, "test/global_tint"));
    addMesh("Quad", "quad", Vec3(0), {tinted}, Vec3(4));
    gpu::setGlobalFloat("TestTint", 1.0f);
    render();
    EXPECT_GT(centre().r, 250);
    // Neither the scene nor the material changes here, so the second render has to pick up the new
    // value by itself.
    gpu::setGlobalFloat("TestTint", 0.0f);
    render();
    EXPECT_LT(centre().r, 5);
}

TEST_F(RenderTest, CountsDrawCallsTrianglesAndStateChanges)
{
    addCamera(Vec3(0, 2, -8));
    addSun();
    auto red = material("lit", Color{1, 0, 0, 1});
    auto blue = material("lit", Color{0, 0, 1, 1});
    for (int i = 0; i < 4; ++i) addMesh("Red", "cube", Vec3(i - 2.0f, 0, 0), {red});
    for (int i = 0; i < 3; ++i) addMesh("Blue", "sphere", Vec3(i - 1.0f, 1.5f, 0), {blue});
    // Without combining, each mesh is its own draw, which makes the counts predictable.
    renderer->setCombineStatic(false);
    render();
    // A reference to the renderer's own counts, so after the second render it shows the new ones
    // without being fetched again.
    const RenderStats& s = renderer->stats();
    long long triangles = 4 * primitiveMesh("cube")->triangleCount() + 3 * primitiveMesh("sphere")->triangleCount();
    // Seven meshes, the sky, and seven shadow casters.
    EXPECT_EQ(s.drawCalls, 7 + 1 + 7);
    EXPECT_EQ(s.shadowDrawCalls, 7);
    // The meshes are drawn twice, once for the view and once for the shadow map; the sky adds a
    // single triangle.
    EXPECT_EQ(s.triangles, 2 * triangles + 1);
    // Batched by material: the opaque pass switches material once and mesh once after the first.
    EXPECT_LT(s.stateChanges, 25);
    EXPECT_GT(s.stateChanges, 5);
    // Combined, the static parts are one mesh (the two lit materials differ only in colour, which
    // goes into the vertices), and one for the shadow map; the triangles stay.
    renderer->setCombineStatic(true);
    render();
    EXPECT_EQ(s.drawCalls, 1 + 1 + 1);
    EXPECT_EQ(s.shadowDrawCalls, 1);
    EXPECT_EQ(s.triangles, 2 * triangles + 1);
}

TEST_F(RenderTest, ParticlesPlayAndStop)
{
    addCamera(Vec3(0, 0, -4));
    GameObject& spill = scene->createObject("Spill");
    spill.transform().setEulerAngles(Vec3(-90, 0, 0));  // pouring upward
    auto& emitter = spill.addComponent<ParticleEmitter>();
    // Switched off before the scene begins, so the emitter stays idle until play is called.
    emitter.playOnAwake = false;
    emitter.rate = 100;
    emitter.lifetime = 1;
    emitter.gravity = 0;
    emitter.speed = 1;
    emitter.size = 0.5f;
    scene->begin();
    EXPECT_FALSE(emitter.isPlaying());
    emitter.simulate(0.5f);
    EXPECT_EQ(emitter.particleCount(), 0);
    emitter.play();
    // The second call must change nothing: a doubled rate would break the count below.
    emitter.play();
    for (int i = 0; i < 25; ++i) emitter.simulate(0.02f);
    // 25 steps of 0.02 make half a second, and at 100 a second that is 50 particles. With a
    // lifetime of 1 none has died yet; the margin of 1 allows for rounding.
    EXPECT_NEAR(emitter.particleCount(), 50, 1);
    for (int i = 0; i < emitter.particleCount(); ++i) EXPECT_GT(emitter.particle(i).position.y, -1e-4f) << "along forward (up)";
    render();
    // More than one, because the sky alone already accounts for a draw.
    EXPECT_GT(renderer->stats().drawCalls, 1) << "the sprites are drawn";
    emitter.stop();
    emitter.simulate(0.5f);
    EXPECT_GT(emitter.particleCount(), 0) << "particles in flight live on";
    // The youngest particle is now at least 1.5 seconds old, past its lifetime of 1, so none is
    // left.
    emitter.simulate(1.0f);
    EXPECT_EQ(emitter.particleCount(), 0);
}

TEST_F(RenderTest, BrokenVariantIsLoggedOnceWithShaderVariantAndDriverMessage)
{
    addCamera();
    // The undeclared name is compiled only with the keyword on, so the same shader has one variant
    // that works and one that fails.
    auto shader = Shader::fromSource("test/broken_variant", R"(
#pragma keywords BROKEN
#include "engine.glsl"
#pragma vertex
void main() { gl_Position = pel_ViewProjection * pel_ObjectToWorld * vec4(pel_Position, 1.0); }
#pragma fragment
out vec4 fragColor;
void main()
{
#ifdef BROKEN
    fragColor = notDeclared;
#else
    fragColor = vec4(1.0);
#endif
}
)");
    auto m = std::make_shared<Material>(Asset<Shader>(shader, "test/broken_variant"));
    addMesh("Quad", "quad", Vec3(0), {m}, Vec3(4));
    render();
    EXPECT_GT(centre().g, 250);
    m->enableKeyword("BROKEN");
    // The capture starts after the working variant has been drawn, so the log holds lines from the
    // broken frames alone.
    Log::Capture log;
    render();
    // The second frame meets the same failure; logging it per frame would give two lines.
    render();
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0];
    EXPECT_NE(line.find("shader 'test/broken_variant' variant [BROKEN]"), std::string::npos) << line;
    EXPECT_NE(line.find("fragment"), std::string::npos) << line;
    // Drivers word their errors differently, so the check looks for the undeclared name and not
    // for a whole sentence.
    EXPECT_NE(line.find("notDeclared"), std::string::npos) << line;
}

// At half render scale, scene overlays draw into the smaller frame; screen overlays draw after it is
// scaled up, at the window's own pixels: a one-pixel column stays one pixel wide and sharp.
TEST_F(RenderTest, ScreenOverlaysDrawAtFullSizeAfterTheScaledFrame)
{
    addCamera();
    // At half scale the scene is drawn at 48 by 32 and then enlarged to 96 by 64.
    target->configure(0.5f, 1);
    GLint sceneViewport[4] = {}, screenViewport[4] = {};
    renderer->addOverlay([&](const OverlayContext&) { glGetIntegerv(GL_VIEWPORT, sceneViewport); });
    renderer->addOverlay(
        [&](const OverlayContext&) {
            glGetIntegerv(GL_VIEWPORT, screenViewport);
            glEnable(GL_SCISSOR_TEST);
            // The scissor limits the clear to column 31. In the half-size frame columns 30 and 31
            // share one pixel (31 / 2 = 15), so drawing there would spread into column 30.
            glScissor(31, 0, 1, height);
            glClearColor(1, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            // Switched off again, or later clears and draws would be cut to the same column.
            glDisable(GL_SCISSOR_TEST);
        },
        Renderer::OverlayPass::Screen);
    render();
    EXPECT_EQ(sceneViewport[2], width / 2);
    EXPECT_EQ(sceneViewport[3], height / 2);
    EXPECT_EQ(screenViewport[2], width);
    EXPECT_EQ(screenViewport[3], height);
    // Top, middle and bottom rows, each compared with the background of its own row because the
    // sky's colour changes with height.
    for (int y : {0, height / 2, height - 1}) {
        Rgb line = pixel(31, y), background = pixel(10, y);
        // Full red and blue without green give 255 + 255 - 0 = 510, which no blended pixel
        // reaches.
        EXPECT_EQ(line.r + line.b - line.g, 510) << y;
        // Magenta has no green: a column drawn at half size and scaled up would leak into its neighbours.
        ASSERT_GT(background.g, 100);
        for (int x : {30, 32}) EXPECT_NEAR(pixel(x, y).g, background.g, 12) << x << ", " << y;
    }
}

}
}
