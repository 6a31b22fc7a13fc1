// Static parts combined per material: the picture is the one drawn part by part, and whatever
// moves, hides or recolours a part after the scene starts shows at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/render/sky.h"
#include "render_test.h"

namespace pel {
namespace {

using test::RenderTest;

// Something on an object that may move it: the parts below it are combined in its space.
class Swaying : public Behaviour {};

// Each test sets up a scene, renders once so that groups exist, changes something, and then calls
// expectSamePictureCombined, which draws the same state both ways and compares the bytes. The
// render before the change matters: without it the groups would first be formed from the changed
// state, and a group gone stale could not be caught. Only build() fills ship, posts, steel and
// paint; the instancing test leaves them null or empty and sets up its own scene.
class StaticBatchTest : public RenderTest {
protected:
    // A deck on a swaying ship: boxes and posts turned and scaled at two levels of the hierarchy,
    // two materials, one part that casts no shadow, and a loose box in the world.
    void build()
    {
        addCamera(Vec3(0, 4, -7), Vec3(30, 0, 0));
        Light& sun = addSun(Vec3(50, -30, 0));
        sun.shadows = LightShadows::Soft;
        sun.shadowStrength = 1;
        scene->createObject("Sky").addComponent<Sky>().fog = false;
        ship = &scene->createObject("Ship");
        ship->addComponent<Swaying>();
        ship->transform().setEulerAngles(Vec3(0, 0, 4));
        GameObject& deck = scene->createObject("Deck", ship);
        deck.transform().setLocalPosition(Vec3(0.3f, 0.2f, 0));
        deck.transform().setLocalEulerAngles(Vec3(0, 20, 0));
        steel = material("lit", Color{0.6f, 0.62f, 0.65f, 1}, "steel");
        steel->setFloat("_Glossiness", 0.8f);
        paint = material("lit", Color{0.8f, 0.3f, 0.1f, 1}, "paint");
        paint->setFloat("_Glossiness", 0.2f);
        for (int i = 0; i < 5; ++i) {
            GameObject& post = scene->createObject("Post " + std::to_string(i), &deck);
            post.transform().setLocalPosition(Vec3(i - 2.0f, 0.5f, 1));
            // Heights run from 1 for post 0 to 1.8 for post 4 while the other two axes stay at
            // 0.2, so each post has a scale that differs by axis. Normals need different treatment
            // from positions under such a scale, and lighting shows it if combining gets that
            // wrong.
            post.transform().setLocalScale(Vec3(0.2f, 1 + 0.2f * i, 0.2f));
            auto& r = post.addComponent<MeshRenderer>();
            // Odd posts are cubes and even ones cylinders, so a group mixes meshes. Posts 1 and 3
            // share both mesh and material; post 4 alone is painted.
            r.setMesh(primitiveMesh(i % 2 ? "cube" : "cylinder"));
            r.setSharedMaterials({i == 4 ? paint : steel});
            // The index is the post's number. These are plain pointers to components of the
            // scene's objects, so they must not be used after the scene is gone.
            posts.push_back(&r);
        }
        GameObject& plate = scene->createObject("Plate", &deck);
        plate.transform().setLocalScale(Vec3(6, 0.1f, 4));
        plate.addComponent<MeshRenderer>().setSharedMaterials({paint});
        plate.getComponent<MeshRenderer>()->setMesh(primitiveMesh("cube"));
        auto& stripe = addMesh("Stripe", "cube", Vec3(0, 0.06f, -1), {paint}, Vec3(5, 0.02f, 0.1f));
        stripe.gameObject().transform().setParent(&deck.transform(), false);
        stripe.castShadows = false;
        addMesh("Loose box", "cube", Vec3(2.5f, 0.5f, -2), {steel}, Vec3(0.5f));
        addMesh("Loose ball", "sphere", Vec3(-2.5f, 0.5f, -2), {steel}, Vec3(0.5f));
    }
    // Draws the current state combined (as the game does, frame after frame), then part by part;
    // the pictures must match. Combining starts afresh on the next frame.
    void expectSamePictureCombined(const char* when, const std::function<void()>& checkCombined = {})
    {
        // The check has to run between the two draws: drawCalls and drawnInBatch() describe the
        // latest frame, and the next one is drawn part by part.
        render();
        if (checkCombined) checkCombined();
        // The second render() refills pixels, so the combined picture is copied first.
        std::vector<std::uint8_t> combined = pixels;
        int combinedCalls = renderer->stats().drawCalls;
        renderer->setCombineStatic(false);
        render();
        // The largest difference in a single channel byte, not an average: one wrong pixel is
        // enough to fail.
        int worst = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i) worst = std::max(worst, std::abs(int(pixels[i]) - int(combined[i])));
        // Three steps of 255 leave room for rounding, as combined vertices reach the screen by
        // other arithmetic. A difference of 4 anywhere fails.
        EXPECT_LE(worst, 3) << when;
        // Without this the test would also pass if nothing had been combined, since both pictures
        // would then be drawn the same way.
        EXPECT_LT(combinedCalls, renderer->stats().drawCalls) << when;
        renderer->setCombineStatic(true);
    }

    GameObject* ship = nullptr;
    std::vector<MeshRenderer*> posts;
    std::shared_ptr<Material> steel, paint;
};

TEST_F(StaticBatchTest, CombinedDrawingLooksTheSameAndFollowsItsAnchor)
{
    build();
    expectSamePictureCombined("at the start", [&] {
        EXPECT_TRUE(posts[0]->drawnInBatch());
        // Per anchor: the ship's posts, plate and stripe (steel and paint differ only in colour), the
        // loose pair; and the sky.
        EXPECT_EQ(renderer->stats().drawCalls - renderer->stats().shadowDrawCalls, 2 + 1);
    });
    // The comparison above dropped the groups. This frame forms them again, so the roll from 4 to
    // -6 degrees meets groups already built.
    render();
    ship->transform().setEulerAngles(Vec3(0, 0, -6));
    expectSamePictureCombined("after the ship rolled",
                              [&] { EXPECT_TRUE(posts[0]->drawnInBatch()) << "a part that moves with its anchor stays combined"; });
}

TEST_F(StaticBatchTest, APartMovedHiddenOrRecolouredLeavesItsGroupAndShowsAtOnce)
{
    build();
    render();
    // The post moves within the deck, from (-1, 0.5, 1), while the ship stays still. Its place
    // relative to the anchor changes, which a group built earlier cannot follow.
    posts[1]->transform().setLocalPosition(Vec3(-1, 1.5f, -1));
    expectSamePictureCombined("a post moved", [&] {
        EXPECT_FALSE(posts[1]->drawnInBatch());
        EXPECT_TRUE(posts[3]->drawnInBatch()) << "the rest of its group stays combined";
    });
    render();
    // The groups standing at this point include post 3, so a stale one would go on drawing it and
    // differ from the picture drawn part by part.
    posts[3]->gameObject().setActive(false);
    expectSamePictureCombined("a post hidden");
    render();
    posts[3]->gameObject().setActive(true);
    expectSamePictureCombined("the post shown again");
    render();
    // The colour is set through this renderer's own material(), and only post 0 is expected to
    // leave its group. The later test that recolours paint changes the shared material instead.
    posts[0]->material().setColor(Color{0, 1, 0, 1});
    expectSamePictureCombined("a post recoloured", [&] { EXPECT_FALSE(posts[0]->drawnInBatch()); });
}

TEST_F(StaticBatchTest, ACombinedGroupOutOfViewIsNotDrawnAndShowsAgainInView)
{
    build();
    render();
    int inView = renderer->stats().drawCalls - renderer->stats().shadowDrawCalls;
    Camera* camera = Camera::forScene(*scene);
    // The camera stands at z -7 looking down towards the deck. A yaw of 180 turns its back on the
    // deck and a pitch of -30 lifts its view to the sky.
    camera->transform().setEulerAngles(Vec3(-30, 180, 0));
    render();
    EXPECT_EQ(renderer->stats().drawCalls - renderer->stats().shadowDrawCalls, 1) << "looking away from the deck only the sky is drawn";
    // drawnInBatch() tells that the part belongs to a group, not that the group was drawn in this
    // frame.
    EXPECT_TRUE(posts[0]->drawnInBatch()) << "the groups stay combined";
    camera->transform().setEulerAngles(Vec3(30, 0, 0));
    render();
    EXPECT_EQ(renderer->stats().drawCalls - renderer->stats().shadowDrawCalls, inView);
}

TEST_F(StaticBatchTest, PartsShownOrAddedAfterTheStartJoinTheirGroup)
{
    build();
    Transform& deck = scene->findPath("/Ship/Deck")->transform();
    auto& hidden = addMesh("Hatch", "cube", Vec3(1, 0.1f, -1.2f), {paint}, Vec3(0.8f, 0.1f, 0.8f));
    hidden.gameObject().transform().setParent(&deck, false);
    // Hidden before the first frame, so the first groups are formed without the hatch; the bollard
    // does not even exist then.
    hidden.gameObject().setActive(false);
    render();
    hidden.gameObject().setActive(true);
    auto& added = addMesh("Bollard", "cylinder", Vec3(-1.5f, 0.2f, -1.5f), {steel}, Vec3(0.2f));
    added.gameObject().transform().setParent(&deck, false);
    expectSamePictureCombined("a hatch shown and a bollard added", [&] {
        EXPECT_TRUE(hidden.drawnInBatch());
        EXPECT_TRUE(added.drawnInBatch());
    });
}

TEST_F(StaticBatchTest, PartsCarriedByAnObjectThatMovesRegroupUnderItAndFollowIt)
{
    build();
    // A davit nothing on it would move: only something outside turns it (an animation, a script).
    GameObject& davit = scene->createObject("Davit", ship);
    davit.transform().setLocalPosition(Vec3(-1, 1, -1));
    auto& mast = addMesh("Mast", "cube", Vec3(0, 0.5f, 0), {steel}, Vec3(0.1f, 1, 0.1f));
    auto& boom = addMesh("Boom", "cylinder", Vec3(0.5f, 1, 0), {paint}, Vec3(0.1f, 0.5f, 0.1f));
    for (MeshRenderer* r : {&mast, &boom}) r->gameObject().transform().setParent(&davit.transform(), false);
    render();
    EXPECT_TRUE(mast.drawnInBatch());
    // Each turn is compared and then rendered once more, because the comparison drops the groups
    // and the next turn should meet standing ones.
    for (float yaw : {30.0f, 60.0f, 90.0f}) {
        davit.transform().setLocalEulerAngles(Vec3(0, yaw, 0));
        expectSamePictureCombined("the davit turned", [&] {
            EXPECT_TRUE(mast.drawnInBatch() && boom.drawnInBatch()) << "the davit's parts are combined in its space";
            // Shadows are grouped too, so a turned mast must keep its place in the shadow draw as
            // well as in the visible one.
            EXPECT_TRUE(mast.castInBatch());
            EXPECT_TRUE(posts[0]->drawnInBatch()) << "the rest of the deck is still one group";
        });
        render();
    }
}

TEST_F(StaticBatchTest, ASharedMaterialRecolouredShowsAtOnceThoughItsColourIsInTheVertices)
{
    build();
    render();
    paint->setColor(Color{0.1f, 0.7f, 0.2f, 1});
    expectSamePictureCombined("the paint turned green");
    render();
    // This changes a float of the material rather than its colour, so refreshing the vertex
    // colours alone would not be enough to show it.
    steel->setFloat("_Glossiness", 0.1f);
    expectSamePictureCombined("the steel dulled");
}

TEST_F(StaticBatchTest, AlikePartsMovingEachOnItsOwnAreOneInstancedDraw)
{
    addCamera(Vec3(0, 4, -7), Vec3(30, 0, 0));
    Light& sun = addSun(Vec3(50, -30, 0));
    sun.shadows = LightShadows::Hard;
    sun.shadowStrength = 1;
    scene->createObject("Sky").addComponent<Sky>().fog = false;
    auto buoyPaint = material("lit", Color{0.9f, 0.5f, 0.1f, 1}, "buoy");
    addMesh("Water", "cube", Vec3(0, -0.05f, 0), {material("lit", Color{0.1f, 0.3f, 0.5f, 1})}, Vec3(12, 0.1f, 8));
    std::vector<GameObject*> buoys;
    for (int i = 0; i < 6; ++i) {
        auto& buoy = addMesh(("Buoy " + std::to_string(i)).c_str(), "sphere", Vec3(i - 2.5f, 0.5f, 0), {buoyPaint}, Vec3(0.6f));
        // A behaviour on each buoy makes it an anchor of its own, so the six cannot share one
        // combined mesh. Their common mesh and material still let them share a draw.
        buoy.gameObject().addComponent<Swaying>();
        buoys.push_back(&buoy.gameObject());
    }
    for (int frame = 0; frame < 3; ++frame) {
        // The phase frame + i gives the buoys different heights: in frame 0, buoy 0 sits at 0.5
        // and buoy 1 at about 0.75. One transform used for all of them would show in the picture.
        for (std::size_t i = 0; i < buoys.size(); ++i)
            buoys[i]->transform().setPosition(Vec3(float(i) - 2.5f, 0.5f + 0.3f * std::sin(float(frame + i)), 0.4f * float(frame)));
        expectSamePictureCombined("the buoys bobbed", [&] {
            // The water, the six buoys in one draw, the sky; and two shadow casters.
            EXPECT_EQ(renderer->stats().drawCalls - renderer->stats().shadowDrawCalls, 3);
            EXPECT_EQ(renderer->stats().shadowDrawCalls, 2);
        });
    }
}

}
}
