// The clipmap ocean behaviour: the pieces it builds and rebuilds, their placement around the viewer,
// the material variants by distance, and the cascade textures bound to the ocean material.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "engine/core/log.h"
#include "engine/gpu/float_texture.h"
#include "engine/gpu/readback.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_quality.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_file.h"
#include "game/ocean/ocean_geometry.h"
#include "game/ocean/ocean_occluder.h"
#include "ocean_gpu.h"
#include "support/frame_runner.h"

namespace game {
namespace {

pel::Asset<pel::Material> oceanMaterial()
{
    auto shader = pel::Shader::load("shaders/ocean/ocean.glsl", test::oceanShaderPath("ocean.glsl"));
    auto material = std::make_shared<pel::Material>(pel::Asset<pel::Shader>(shader, "shaders/ocean/ocean.glsl"), "ocean");
    material->setColor("_Color", {0.1f, 0.2f, 0.3f, 1});
    return pel::Asset<pel::Material>(material, "materials/ocean.json");
}

long long triangles(const OceanGeometry::Element& e)
{
    long long n = 0;
    e.forEachRenderer([&](const pel::MeshRenderer& r) { n += r.mesh->triangleCount(); });
    return n;
}

struct Clipmap {
    pel::test::TestScene scene;
    pel::GameObject& viewer = scene->createObject("Viewer");
    pel::GameObject& ocean = scene->createObject("Ocean");
    OceanGeometry& geometry = ocean.addComponent<OceanGeometry>();

    Clipmap(int vertexDensity, int clipLevels, pel::Vec3 viewerAt = pel::Vec3(0))
    {
        geometry.oceanMaterial = oceanMaterial();
        geometry.viewer = &viewer;
        geometry.vertexDensity = vertexDensity;
        geometry.clipLevels = clipLevels;
        viewer.transform().setPosition(viewerAt);
        scene->begin();
    }

    // Children of the ocean object by name (what is left once the frame has ended).
    std::map<std::string, int> pieces() const
    {
        std::map<std::string, int> names;
        for (pel::Transform* child : ocean.transform().children()) ++names[child->gameObject().name()];
        return names;
    }
};

TEST(OceanGeometry, RebuildLeavesExactlyOneSetOfPieces)
{
    Clipmap c(1, 3);
    pel::test::runFrame(*c.scene);
    std::map<std::string, int> expected{{"Center", 1}, {"Ring 0", 1}, {"Ring 1", 1}, {"Ring 2", 1}, {"Trim 0", 1},
                                        {"Trim 1", 1}, {"Trim 2", 1}, {"Skirt", 1}};
    EXPECT_EQ(c.pieces(), expected);

    // Rebuilt with the viewer high up, so that some rings and trims are switched off.
    c.viewer.transform().setPosition({0, 200, 0});
    pel::test::runFrame(*c.scene);
    EXPECT_FALSE(c.geometry.rings[0].node->activeSelf());
    c.geometry.vertexDensity = 2;
    pel::test::runFrame(*c.scene);
    EXPECT_EQ(c.pieces(), expected);
    EXPECT_EQ(triangles(c.geometry.center), 2 * 18 * 18);

    pel::GameObject* center = c.geometry.center.node.get();
    c.geometry.skirtSize = 50 * (1 + 1e-7f);
    pel::test::runFrame(*c.scene);
    EXPECT_EQ(c.geometry.center.node.get(), center) << "a change below a millionth does not rebuild";
    c.geometry.skirtSize = 20;
    c.geometry.clipLevels = 0;
    pel::test::runFrame(*c.scene);
    EXPECT_EQ(c.pieces(), (std::map<std::string, int>{{"Center", 1}, {"Skirt", 1}}));
}

TEST(OceanGeometry, PiecesFollowTheViewerAsInTheWorkedExample)
{
    Clipmap c(1, 2, {0.5f, 0, 0.5f});
    pel::test::runFrame(*c.scene);
    auto at = [](const OceanGeometry::Element& e) { return e.node->transform().position(); };
    EXPECT_EQ(at(c.geometry.center), pel::Vec3(-8, 0, -8));
    EXPECT_EQ(c.geometry.center.node->transform().localScale(), pel::Vec3(2, 1, 2));
    EXPECT_EQ(at(c.geometry.rings[0]), pel::Vec3(-16, 0, -16));
    EXPECT_EQ(at(c.geometry.trims[0]), pel::Vec3(16, 0, 16));
    EXPECT_EQ(at(c.geometry.rings[1]), pel::Vec3(-32, 0, -32));
    EXPECT_EQ(at(c.geometry.trims[1]), pel::Vec3(32, 0, 32));
    EXPECT_EQ(c.geometry.trims[1].node->transform().rotation(), pel::Quat(1, 0, 0, 0));
    EXPECT_EQ(at(c.geometry.skirt), pel::Vec3(-4032, 0, -4032));
    EXPECT_EQ(c.geometry.skirt.node->transform().localScale(), pel::Vec3(80, 1, 80));

    // Across the origin the trims turn: flags (0, 0) take the half turn.
    c.viewer.transform().setPosition({-2.5f, 0, -2.5f});
    pel::test::runFrame(*c.scene);
    pel::Quat half = c.geometry.trimRotations[0];
    pel::Vec3 turned = c.geometry.trims[0].node->transform().rotation() * pel::Vec3(1, 0, 0);
    EXPECT_NEAR(turned.x, (half * pel::Vec3(1, 0, 0)).x, 1e-6f);
    EXPECT_NEAR(turned.x, -1, 1e-6f);
}

// The trims' four orientations in the engine's own rotations: a positive turn about the vertical
// takes +x toward -z and +z toward +x, the convention in which each flag pair's trim covers its
// hole's sides (180, 90, 270 degrees and none, by fx + 2 fz).
TEST(OceanGeometry, TrimRotationsTurnTheLIntoTheHolesFreeSides)
{
    Clipmap c(1, 1);
    pel::test::runFrame(*c.scene);
    struct Turn {
        pel::Vec3 x, z;  // where +x and +z go
    };
    const Turn turns[] = {{{-1, 0, 0}, {0, 0, -1}}, {{0, 0, -1}, {1, 0, 0}}, {{0, 0, 1}, {-1, 0, 0}}, {{1, 0, 0}, {0, 0, 1}}};
    ASSERT_EQ(c.geometry.trimRotations.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(glm::length(c.geometry.trimRotations[i] * pel::Vec3(1, 0, 0) - turns[i].x), 0, 1e-6f);
        EXPECT_NEAR(glm::length(c.geometry.trimRotations[i] * pel::Vec3(0, 0, 1) - turns[i].z), 0, 1e-6f);
    }
}

TEST(OceanGeometry, VariantsByDistanceAndTheDebugColours)
{
    Clipmap c(1, 8);
    pel::test::runFrame(*c.scene);
    auto& m = c.geometry.materials;
    EXPECT_TRUE(m[0]->isKeywordEnabled("CLOSE"));
    EXPECT_TRUE(m[1]->isKeywordEnabled("MID") && !m[1]->isKeywordEnabled("CLOSE"));
    EXPECT_TRUE(!m[2]->isKeywordEnabled("MID") && !m[2]->isKeywordEnabled("CLOSE"));
    // The variant every renderer of the piece (each of a ring's blocks) draws with; -1 when they differ.
    auto variant = [&](const OceanGeometry::Element& e) {
        std::set<int> seen;
        e.forEachRenderer([&](const pel::MeshRenderer& r) {
            for (int i = 0; i < 3; ++i)
                if (r.sharedMaterial() == m[static_cast<std::size_t>(i)].get()) seen.insert(i);
        });
        return seen.size() == 1 ? *seen.begin() : -1;
    };
    EXPECT_EQ(variant(c.geometry.center), 0);
    const int expected[] = {0, 0, 0, 1, 1, 2, 2, 2};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(variant(c.geometry.rings[static_cast<std::size_t>(i)]), expected[i]) << "ring " << i;
        EXPECT_EQ(variant(c.geometry.trims[static_cast<std::size_t>(i)]), expected[i]) << "trim " << i;
    }
    EXPECT_EQ(variant(c.geometry.skirt), 2);

    c.viewer.transform().setPosition({0, 100, 0});
    pel::test::runFrame(*c.scene);
    EXPECT_EQ(variant(c.geometry.center), 1) << "4 levels left: the centre is level 3";

    // Region colours set on the ocean material reach the variants when asked to...
    c.geometry.oceanMaterial->setColor("_SSSColor", {0.5f, 0.25f, 0, 1});
    pel::test::runFrame(*c.scene);
    EXPECT_NE(m[1]->getColor("_SSSColor"), (pel::Color{0.5f, 0.25f, 0, 1}));
    c.geometry.updateMaterialProperties = true;
    pel::test::runFrame(*c.scene);
    for (auto& material : m) EXPECT_EQ(material->getColor("_SSSColor"), (pel::Color{0.5f, 0.25f, 0, 1}));
    EXPECT_TRUE(m[0]->isKeywordEnabled("CLOSE")) << "keywords are applied again after the copy";
    EXPECT_FALSE(m[2]->isKeywordEnabled("CLOSE"));

    // ...but not while the variants show their debug colours.
    c.geometry.showMaterialLods = true;
    c.geometry.oceanMaterial->setColor("_SSSColor", {0, 0, 1, 1});
    pel::test::runFrame(*c.scene);
    EXPECT_EQ(m[0]->color(), (pel::Color{0.6f, 0, 0, 0.6f}));
    EXPECT_EQ(m[1]->color(), (pel::Color{0, 0.6f, 0, 0.6f}));
    EXPECT_EQ(m[2]->color(), (pel::Color{0, 0, 0.6f, 0.6f}));
    EXPECT_EQ(m[2]->getColor("_SSSColor"), (pel::Color{0.5f, 0.25f, 0, 1}));
}

TEST(OceanGeometry, DrawnCountsAtTheDefaults)
{
    Clipmap c(30, 8);
    pel::test::runFrame(*c.scene);
    // Blocks repeat the vertices along their cuts: the ring's 44,652, three cuts of 61 vertices on
    // each full side and one on each short side; the centre's 243 x 243, three cuts each way.
    long long ring = 44652 + 2 * 3 * 61 + 2 * 61, trim = 2 * 123 + 2 * 122, skirt = 4 * 4 + 4 * 2 * 122, center = 246 * 246;
    EXPECT_EQ(c.geometry.drawnVertices(), center + 8 * (ring + trim) + skirt);
    c.viewer.transform().setPosition({0, 100, 0});
    pel::test::runFrame(*c.scene);
    EXPECT_EQ(c.geometry.drawnVertices(), center + 4 * (ring + trim) + skirt);
}

// The drawn pieces in the world, welded by position (every vertex lies on the grid of the centre's
// cells): every edge inside the outermost ring must be
// shared by exactly two triangles, once each way. A vertex of one piece that lies on another's
// edge without being its end (a T-junction, where the moved surface cracks) leaves edges used once.
struct Welded {
    float cell;
    std::map<std::pair<long, long>, int> ids;
    std::map<std::pair<int, int>, int> directed;
    double area = 0;

    int id(pel::Vec3 v)
    {
        auto key = std::pair{std::lround(v.x / cell), std::lround(v.z / cell)};
        return ids.emplace(key, static_cast<int>(ids.size())).first->second;
    }
    void add(const pel::MeshRenderer& r)
    {
        pel::Mat4 toWorld = r.transform().localToWorld();
        const auto& vertices = r.mesh->vertices();
        const auto& indices = r.mesh->triangles();
        for (std::size_t t = 0; t < indices.size(); t += 3) {
            pel::Vec3 p[3];
            int v[3];
            for (int c = 0; c < 3; ++c) {
                p[c] = pel::Vec3(toWorld * pel::Vec4(vertices[indices[t + static_cast<std::size_t>(c)]], 1));
                v[c] = id(p[c]);
            }
            if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;  // a seam's degenerate triangle
            area += std::abs((p[1].x - p[0].x) * (p[2].z - p[0].z) - (p[2].x - p[0].x) * (p[1].z - p[0].z)) / 2;
            for (int c = 0; c < 3; ++c) ++directed[{v[c], v[(c + 1) % 3]}];
        }
    }
    // Edges not matched by one the other way, other than on the square [low, low + size]'s border.
    int openEdgesInside(pel::Vec3 low, float size) const
    {
        std::map<int, pel::Vec3> at;
        for (auto [key, i] : ids) at[i] = pel::Vec3(static_cast<float>(key.first) * cell, 0, static_cast<float>(key.second) * cell);
        float near = cell / 4;
        auto onBorder = [&](pel::Vec3 v) {
            return std::abs(v.x - low.x) < near || std::abs(v.x - low.x - size) < near || std::abs(v.z - low.z) < near ||
                   std::abs(v.z - low.z - size) < near;
        };
        int open = 0;
        for (auto [edge, n] : directed) {
            auto back = directed.find({edge.second, edge.first});
            bool matched = n == 1 && back != directed.end() && back->second == 1;
            pel::Vec3 a = at[edge.first], b = at[edge.second];
            bool border = onBorder(a) && onBorder(b) && (std::abs(a.x - b.x) < near || std::abs(a.z - b.z) < near);
            if (!matched && !(border && n == 1 && back == directed.end())) ++open;
        }
        return open;
    }
};

// With the far rings at half density and without, wherever the viewer stands and however many
// levels are on: the pieces meet vertex for vertex and cover the outermost ring's square once.
TEST(OceanGeometry, PiecesMeetVertexForVertexAtEveryLevelBoundary)
{
    const pel::Vec3 viewers[] = {{0.5f, 0, 0.5f}, {-3.3f, 2, 7.9f}, {41.7f, 8, -77.2f}, {-120.4f, 30, -5.5f}, {6.1f, 100, 613}};
    for (bool half : {false, true}) {
        Clipmap c(2, 6);  // k = 9: rings 3 to 5 at half density when asked for
        c.geometry.halfDensityFarLevels = half;
        for (pel::Vec3 viewer : viewers) {
            SCOPED_TRACE((half ? "half density, viewer " : "full density, viewer ") + std::to_string(viewer.x) + ", " +
                         std::to_string(viewer.y) + ", " + std::to_string(viewer.z));
            c.viewer.transform().setPosition(viewer);
            pel::test::runFrame(*c.scene);
            Welded welded{c.geometry.center.node->transform().localScale().x, {}, {}, 0};
            const OceanGeometry::Element* outer = &c.geometry.center;
            auto add = [&](const OceanGeometry::Element& e) { e.forEachRenderer([&](const pel::MeshRenderer& r) { welded.add(r); }); };
            add(c.geometry.center);
            for (std::size_t i = 0; i < c.geometry.rings.size(); ++i) {
                if (!c.geometry.rings[i].node->activeSelf()) continue;
                add(c.geometry.rings[i]);
                add(c.geometry.trims[i]);
                outer = &c.geometry.rings[i];
            }
            float size = 18 * outer->node->transform().localScale().x;
            pel::Vec3 low = outer->node->transform().position();
            EXPECT_EQ(welded.openEdgesInside(low, size), 0);
            EXPECT_NEAR(welded.area, static_cast<double>(size) * size, 1e-6 * size * size);
        }
    }
    // Switched on at run time, the rings are rebuilt: the far ones with about a quarter of the vertices.
    Clipmap c(16, 8);
    pel::test::runFrame(*c.scene);
    auto ringVertices = [&](std::size_t ring) {
        long long n = 0;
        c.geometry.rings[ring].forEachRenderer([&](const pel::MeshRenderer& r) { n += r.mesh->vertexCount(); });
        return n;
    };
    long long fullRing = ringVertices(5);
    c.geometry.halfDensityFarLevels = true;
    pel::test::runFrame(*c.scene);
    EXPECT_LT(ringVertices(5), fullRing * 3 / 10);
    EXPECT_EQ(ringVertices(2), fullRing) << "the first three rings keep the full density";
    auto firstBlock = [&](std::size_t ring) { return c.geometry.rings[ring].blocks[0]->mesh.get(); };
    EXPECT_EQ(firstBlock(2), firstBlock(0));
    EXPECT_NE(firstBlock(3), firstBlock(2));
}

// The graphics quality's ocean detail thins the grids at once: half the density at low, three
// quarters at medium.
TEST(OceanGeometry, OceanDetailSetsTheDrawnDensity)
{
    Clipmap c(30, 2);
    pel::test::runFrame(*c.scene);
    for (auto [level, density] : {std::pair{pel::DetailLevel::Low, 15}, std::pair{pel::DetailLevel::Medium, 22},
                                  std::pair{pel::DetailLevel::High, 30}}) {
        pel::GraphicsQuality quality;
        quality.oceanDetail = level;
        pel::setGraphicsQuality(quality);
        pel::test::runFrame(*c.scene);
        int k = 4 * density + 1;
        EXPECT_EQ(triangles(c.geometry.center), 2 * (2 * k) * (2 * k)) << pel::detailLevelName(level);
    }
    pel::setGraphicsQuality({});
}

// The ring's index width follows its full (2k + 1)^2 square, not its own vertex count: at density 32
// the ring has fewer than 65,536 vertices and its blocks are still drawn with 32-bit indices.
TEST(OceanGeometry, RingIndexWidthFollowsItsFullSquare)
{
    for (auto [density, format] : {std::pair{30, pel::IndexFormat::UInt16}, std::pair{32, pel::IndexFormat::UInt32}}) {
        SCOPED_TRACE(density);
        Clipmap c(density, 1);
        pel::test::runFrame(*c.scene);
        ASSERT_EQ(c.geometry.rings[0].blocks.size(), 12u);
        for (const auto& block : c.geometry.rings[0].blocks) {
            EXPECT_LT(block->mesh->vertexCount(), 65536);
            EXPECT_EQ(block->mesh->indexFormat(), format);
        }
    }
}

TEST(OceanGeometry, OutOfRangeSettingsAreClampedWithALine)
{
    pel::Log::Capture log;
    Clipmap c(0, 12);
    pel::test::runFrame(*c.scene);
    EXPECT_TRUE(log.contains("/Ocean: OceanGeometry.vertexDensity is 0, outside 1 to 40; using 1"));
    EXPECT_TRUE(log.contains("/Ocean: OceanGeometry.clipLevels is 12, outside 0 to 8; using 8"));
    EXPECT_EQ(c.geometry.rings.count(), 8);
}

using OceanGeometryGpu = pel::gpu::test::GpuTest;

TEST_F(OceanGeometryGpu, CascadeTexturesAreBoundToTheMaterialAndItsVariants)
{
    pel::test::TestScene scene;
    pel::GameObject& ocean = scene->createObject("Ocean");
    auto& generator = ocean.addComponent<WavesGenerator>();
    generator.size = 16;
    generator.wavesSettings = pel::AssetLibrary::load<WavesSettings>("data/waves/Calm.json");
    generator.fftShader = pel::Asset<pel::gpu::ComputeShader>(test::oceanShader("fft.glsl"), "fft");
    generator.initialSpectrumShader = pel::Asset<pel::gpu::ComputeShader>(test::oceanShader("initial_spectrum.glsl"), "initial");
    generator.timeDependentSpectrumShader = pel::Asset<pel::gpu::ComputeShader>(test::oceanShader("time_dependent_spectrum.glsl"), "time");
    generator.texturesMergerShader = pel::Asset<pel::gpu::ComputeShader>(test::oceanShader("textures_merger.glsl"), "merger");
    auto& geometry = ocean.addComponent<OceanGeometry>();
    geometry.wavesGenerator = &generator;
    geometry.oceanMaterial = oceanMaterial();
    geometry.vertexDensity = 1;
    scene->begin();
    pel::test::runFrame(*scene);
    const std::shared_ptr<WavesCascade>* cascades[] = {&generator.cascade0, &generator.cascade1, &generator.cascade2};
    for (int i = 0; i < 3; ++i) {
        std::string c = "_c" + std::to_string(i);
        for (const auto* material : {geometry.oceanMaterial.get(), geometry.materials[0].get(), geometry.materials[2].get()}) {
            EXPECT_EQ(material->getTexture("_Displacement" + c), (*cascades[i])->Displacement());
            EXPECT_EQ(material->getTexture("_Derivatives" + c), (*cascades[i])->Derivatives());
            EXPECT_EQ(material->getTexture("_Turbulence" + c), (*cascades[i])->Turbulence());
        }
    }
}

// The game's ocean test scene, begun and active, with its ocean's generator and geometry.
class OceanTestScene : public pel::gpu::test::GpuTest {
protected:
    void SetUp() override
    {
        GpuTest::SetUp();
        scene = pel::loadSceneFile("ocean_test");
        pel::Scene::setActive(scene.get());
        pel::Time::reset();
        scene->begin();
        ocean = scene->findByName("Ocean");
        ASSERT_TRUE(ocean);
        generator = ocean->getComponentInChildren<WavesGenerator>();
        geometry = ocean->getComponentInChildren<OceanGeometry>();
        ASSERT_TRUE(generator && geometry);
    }
    void TearDown() override { pel::Scene::setActive(nullptr); }

    // Runs frames until the generator has read its waves back: until then the culling boxes have
    // the generous first bound.
    void waitForTheWavesBound()
    {
        for (int i = 0; i < 200 && generator->displacementBound().y >= 12; ++i) {
            pel::test::runFrame(*scene);
            pel::gpu::pollReadbacks();
        }
        ASSERT_LT(generator->displacementBound().y, 12) << "no readback arrived";
    }
    template <class F>
    void forEachPiece(F&& f)
    {
        geometry->center.forEachRenderer(f);
        for (const auto& e : geometry->rings) e.forEachRenderer(f);
        for (const auto& e : geometry->trims) e.forEachRenderer(f);
        geometry->skirt.forEachRenderer(f);
    }

    std::unique_ptr<pel::Scene> scene;
    pel::GameObject* ocean = nullptr;
    WavesGenerator* generator = nullptr;
    OceanGeometry* geometry = nullptr;
};

// The ocean test scene at the roughest sea, the camera turned through a full circle: the frame with
// culling is the frame without (no piece whose displaced surface shows is dropped), and fewer pieces
// are drawn (those behind the camera are).
TEST_F(OceanTestScene, CullingKeepsEveryPieceWhoseWavesShowAndDropsThoseBehind)
{
    generator->SetWaveSettings(3);
    ASSERT_NO_FATAL_FAILURE(waitForTheWavesBound());

    pel::RenderTarget target(320, 180);
    pel::Renderer renderer;
    pel::Transform& camera = pel::Camera::main()->transform();
    for (float yaw = 0; yaw < 360; yaw += 30) {
        SCOPED_TRACE("yaw " + std::to_string(yaw));
        camera.setRotation(pel::eulerToQuat({12, yaw, 0}));
        pel::test::runFrame(*scene);
        renderer.render(*scene, target);
        int culledDraws = renderer.stats().drawCalls;
        std::vector<std::uint8_t> culled = target.readPixels();
        forEachPiece([](pel::MeshRenderer& r) { r.boundsMargin = pel::Vec3(1e7f); });
        renderer.render(*scene, target);
        EXPECT_LT(culledDraws, renderer.stats().drawCalls);
        std::vector<std::uint8_t> all = target.readPixels();
        ASSERT_EQ(culled.size(), all.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < all.size(); ++i) differing += culled[i] != all[i];
        EXPECT_EQ(differing, 0u);
    }
}

// A deck under the camera, 1.7 m below the eye, hides the sea beside and below the ship: the pieces
// it hides wholly are switched off, and the frame is the frame with every piece drawn, all round.
TEST_F(OceanTestScene, PiecesADeckHidesAreSwitchedOffAndTheFrameStaysTheSame)
{
    generator->SetWaveSettings(1);
    ASSERT_NO_FATAL_FAILURE(waitForTheWavesBound());
    pel::GameObject& deck = scene->createObject("Deck");
    deck.transform().setPosition({0, 6.2f, 4});
    deck.transform().setLocalScale({12, 0.2f, 36});
    auto& plating = deck.addComponent<pel::MeshRenderer>();
    plating.setMesh(pel::primitiveMesh("cube"));
    plating.setSharedMaterial(std::make_shared<pel::Material>(pel::AssetLibrary::load<pel::Shader>(pel::Shader::assetName("lit")), "deck"));
    scene->createObject("Sea view").addComponent<OceanOccluder>().boxes.push_back(&deck);

    pel::RenderTarget target(320, 180);
    pel::Renderer renderer;
    pel::Transform& camera = pel::Camera::main()->transform();
    int hidden = 0;
    for (float yaw = 0; yaw < 360; yaw += 45) {
        SCOPED_TRACE("yaw " + std::to_string(yaw));
        camera.setRotation(pel::eulerToQuat({20, yaw, 0}));
        pel::test::runFrame(*scene);
        forEachPiece([&](pel::MeshRenderer& r) { hidden += r.gameObject().activeInHierarchy() && !r.enabled(); });
        renderer.render(*scene, target);
        std::vector<std::uint8_t> occluded = target.readPixels();
        forEachPiece([](pel::MeshRenderer& r) { r.setEnabled(true); });
        renderer.render(*scene, target);
        std::vector<std::uint8_t> all = target.readPixels();
        ASSERT_EQ(occluded.size(), all.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < all.size(); ++i) differing += occluded[i] != all[i];
        EXPECT_EQ(differing, 0u);
    }
    EXPECT_GT(hidden, 0) << "the deck hides no piece";
}

// Where a full-density level meets a half-density ring, and half-density rings meet each other, the
// moved surfaces close. The waves are replaced by a rough field of heights (40 m up and down, a new
// one every 4 m), so that two pieces that moved a shared vertex differently would leave a gap of
// metres. Looking down far enough that the whole frame is sea, no pixel may show the sky behind the
// ocean (the frame drawn without the ocean gives the sky's colour at every pixel).
TEST_F(OceanTestScene, HalfDensityRingsMeetTheirNeighboursWithoutCracks)
{
    ASSERT_TRUE(geometry->halfDensityFarLevels) << "the game's ocean draws its far rings at half density";
    pel::test::runFrame(*scene);

    pel::gpu::FloatTexture heights(64, 64, 4, "rough heights");
    std::mt19937 random(7);
    std::uniform_real_distribution<float> height(-40, 40);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) heights.setPixel(x, y, {0, height(random), 0, 0});
    heights.apply();
    auto rough = pel::gpu::createStorageTexture(64, pel::gpu::TextureFormat::RGBA32F, true, "rough sea");
    pel::gpu::copyTexture(*heights.texture(), *rough);
    rough->generateMips();
    geometry->oceanMaterial->setTexture("_Displacement_c0", rough);
    for (auto& material : geometry->materials) material->setTexture("_Displacement_c0", rough);

    pel::RenderTarget target(640, 360);
    pel::Renderer renderer;
    pel::Transform& camera = pel::Camera::main()->transform();
    for (float yaw : {0.0f, 45.0f, 100.0f, 230.0f}) {
        SCOPED_TRACE("yaw " + std::to_string(yaw));
        camera.setPosition({3.7f, 60, -2.2f});
        camera.setRotation(pel::eulerToQuat({32, yaw, 0}));
        pel::test::runFrame(*scene);
        // Two rings at half density inside the frame: from 60 m up the ring of the first one's inner
        // edge lies 5 degrees below the horizon, the frame's top edge 2.
        ASSERT_TRUE(geometry->rings[OceanGeometry::kFirstHalfDensityRing + 1].node->activeSelf());
        renderer.render(*scene, target);
        std::vector<std::uint8_t> sea = target.readPixels();
        ocean->setActive(false);
        renderer.render(*scene, target);
        ocean->setActive(true);
        std::vector<std::uint8_t> sky = target.readPixels();
        ASSERT_EQ(sea.size(), sky.size());
        std::size_t throughTheSea = 0;
        for (std::size_t i = 0; i + 3 < sea.size(); i += 4)
            throughTheSea += sea[i] == sky[i] && sea[i + 1] == sky[i + 1] && sea[i + 2] == sky[i + 2];
        EXPECT_EQ(throughTheSea, 0u);
    }
}

// The geomorphing hides a level's move: with the waves and the camera still, the geometry's viewer
// stepping 2 cm across the point where a ring moves on (and every finer level with it) changes
// the picture about as little as a step elsewhere does, whether the ring is the last at full
// density, the first at half density (along x, and along z, which snaps one metre apart) or one
// between two half-density rings. At sea state 3 from the deck. (Half-density rings whose diagonals
// alternated cell by cell, so that a move by one of their cells flipped them all, changed about
// 2,000 channels here; a fine level blending toward the wrong diagonals, about 50.)
TEST_F(OceanTestScene, ALevelMovingOnByACellDoesNotPop)
{
    ASSERT_TRUE(geometry->halfDensityFarLevels);
    generator->SetWaveSettings(3);
    for (int i = 0; i < 5; ++i) pel::test::runFrame(*scene);

    pel::Transform& camera = pel::Camera::main()->transform();
    camera.setPosition({0, 8, 0});
    camera.setRotation(pel::eulerToQuat({8, 30, 0}));
    pel::GameObject& viewer = scene->createObject("Clipmap viewer");
    geometry->viewer = &viewer;
    clipmap::Settings settings{geometry->lengthScale, geometry->GridSize(), geometry->clipLevels, geometry->skirtSize};
    auto step = [&](int ring) { return 2 * clipmap::ClipLevelScale(ring, settings.clipLevels, settings); };
    struct Crossing {
        const char* what;
        pel::Vec3 at, by;
    };
    const Crossing crossings[] = {
        {"the last full-density ring moves on", {3 * step(2), 8, 0.3f}, {0.01f, 0, 0}},
        {"the first half-density ring moves on", {3 * step(3), 8, 0.3f}, {0.01f, 0, 0}},
        {"the first half-density ring moves on along z", {0.3f, 8, 3 * step(3) - 1}, {0, 0, 0.01f}},
        {"a half-density ring between two moves on", {step(4), 8, 0.3f}, {0.01f, 0, 0}},
        {"no level moves on", {3.3f * step(3), 8, 0.3f}, {0.01f, 0, 0}},
    };
    pel::RenderTarget target(640, 360);
    pel::Renderer renderer;
    for (const Crossing& c : crossings) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> picture[2];
        for (int side = 0; side < 2; ++side) {
            viewer.transform().setPosition(c.at + (side ? c.by : -c.by));
            geometry->lateUpdate();
            renderer.render(*scene, target);
            picture[side] = target.readPixels();
        }
        // Channels that changed by more than 4 (a step where no level moves on changes 6 of them).
        int changed = 0;
        for (std::size_t i = 0; i < picture[0].size(); ++i) changed += std::abs(picture[0][i] - picture[1][i]) > 4;
        EXPECT_LE(changed, 30);
    }
}

}
}
