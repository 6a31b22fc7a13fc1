// Meshes: the index width at 65,536 vertices, combining with transforms in part order, bad data,
// and the primitives' shapes and windings.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/gpu/gl.h"
#include "engine/gpu/headless_context.h"
#include "engine/render/detail/mesh_gpu.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/scene/asset.h"
#include "render_test.h"

namespace pel {
namespace {

// Builds meshes in code and checks what a mesh stores, uploads and combines, then checks the
// built-in primitives. The index-width tests share one helper, which lays vertices out in rows of
// 256 and adds a triangle at each end of the vertex list, so the highest index is in use. Tests
// that ask for the GPU copy obtain the shared headless context first, because that copy lives in
// GL buffers. The combining and primitive tests work on the CPU-side arrays alone.
Mesh grid(int vertexCount)
{
    Mesh mesh("grid");
    std::vector<Vec3> vertices(static_cast<std::size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) vertices[static_cast<std::size_t>(i)] = Vec3(static_cast<float>(i % 256), 0, static_cast<float>(i / 256));
    mesh.setVertices(std::move(vertices));
    auto last = static_cast<std::uint32_t>(vertexCount - 1);
    // Index 256 is used as it stands, so the count must be at least 257; the smallest asked for
    // here is 300. With 70000 vertices the second triangle is 69997, 69998, 69999.
    mesh.setTriangles({0, 256, 1, last - 2, last - 1, last});
    return mesh;
}

TEST(Mesh, IndexWidthSwitchesAt65536Vertices)
{
    gpu::HeadlessContext::shared();
    struct Case {
        int vertices;
        IndexFormat format;
        GLint indexBytes;
    };
    // With 65536 vertices the highest index is 65535, which still fits 16 bits, yet the wide
    // format is expected: the switch goes by the vertex count, not by the largest index.
    const Case cases[] = {{3 * 256, IndexFormat::UInt16, 2}, {65535, IndexFormat::UInt16, 2}, {65536, IndexFormat::UInt32, 4},
                          {255 * 256, IndexFormat::UInt16, 2}, {256 * 256 + 1, IndexFormat::UInt32, 4}};
    for (const Case& c : cases) {
        Mesh mesh = grid(c.vertices);
        EXPECT_EQ(mesh.indexFormat(), c.format) << c.vertices << " vertices";
        const detail::MeshGpu& gpu = mesh.gpu();
        GLint size = 0;
        glGetNamedBufferParameteriv(gpu.indexBuffer.id, GL_BUFFER_SIZE, &size);
        // Two triangles make six indices, so the buffer holds 12 bytes at the narrow width and 24
        // at the wide one.
        EXPECT_EQ(size, 6 * c.indexBytes) << c.vertices << " vertices";
        EXPECT_EQ(gpu.indexType, c.indexBytes == 4 ? GLenum(GL_UNSIGNED_INT) : GLenum(GL_UNSIGNED_SHORT));
    }
}

TEST(Mesh, GpuCopyFollowsChanges)
{
    gpu::HeadlessContext::shared();
    Mesh mesh = grid(300);
    // Reading the GPU copy here leaves a 16-bit upload in place, so the assignment below has
    // something outdated to replace.
    EXPECT_EQ(mesh.gpu().indexType, GLenum(GL_UNSIGNED_SHORT));
    mesh = grid(70000);
    EXPECT_EQ(mesh.gpu().indexType, GLenum(GL_UNSIGNED_INT)) << "re-uploaded at the new width";
}

// Adds nothing to the fixture; it gives the test below a suite name of its own.
class WideMeshTest : public test::RenderTest {};

TEST_F(WideMeshTest, TriangleBeyondIndex65535IsDrawn)
{
    addCamera(Vec3(0, 0, -3));
    auto mesh = std::make_shared<Mesh>("wide");
    // The unused vertices share one far point. An index cut to 16 bits would land there (69997 -
    // 65536 = 4461), the triangle would shrink to nothing and the centre would stay background.
    std::vector<Vec3> vertices(70000, Vec3(100, 100, 100));
    vertices[69997] = Vec3(-1, -1, 0);
    vertices[69998] = Vec3(0, 1, 0);
    vertices[69999] = Vec3(1, -1, 0);
    mesh->setVertices(std::move(vertices));
    mesh->setTriangles({69997, 69998, 69999});
    // The helper takes a primitive's name, so the renderer starts with a quad and gets the wide
    // mesh afterwards.
    auto& r = addMesh("Wide", "quad", Vec3(0), {material("unlit", Color{1, 1, 0, 1})});
    r.setMesh(mesh);
    render();
    EXPECT_GT(centre().r, 200);
    EXPECT_GT(centre().g, 200);
    EXPECT_LT(centre().b, 80);
}

TEST(Mesh, BadTrianglesFailNamingTheMesh)
{
    Mesh mesh("deck");
    mesh.setVertices({Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)});
    struct Case {
        std::vector<std::uint32_t> indices;
        int subMesh;
        const char* message;
    };
    // One broken rule per case: two indices are not a multiple of three, index 3 is past vertices
    // 0 to 2, and sub-mesh 1 does not exist yet.
    const Case cases[] = {{{0, 1}, 0, "do not make whole triangles"}, {{0, 1, 3}, 0, "index 3 past its 3 vertices"},
                          {{0, 1, 2}, 1, "no sub-mesh 1"}};
    for (const Case& c : cases) {
        try {
            mesh.setTriangles(c.indices, c.subMesh);
            ADD_FAILURE() << c.message;
        } catch (const MeshError& e) {
            EXPECT_NE(std::string(e.what()).find("mesh 'deck'"), std::string::npos);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(mesh.triangles().empty()) << "nothing of a rejected list is kept";
    // Setting the wrong number of normals does not throw; the mismatch with the vertices comes out
    // when the GPU copy is asked for.
    mesh.setNormals({Vec3(0, 1, 0)});
    gpu::HeadlessContext::shared();
    EXPECT_THROW(mesh.gpu(), MeshError) << "one normal for three vertices";
}

TEST(Mesh, CombiningAppliesTransformsAndKeepsPartOrder)
{
    Mesh a("a");
    a.setVertices({Vec3(0), Vec3(0, 0, 1), Vec3(1, 0, 0)});
    a.setNormals({Vec3(0, 1, 0), Vec3(0, 1, 0), Vec3(0, 1, 0)});
    a.setTriangles({0, 1, 2});
    Mesh b("b");
    b.setVertices({Vec3(0), Vec3(0, 1, 0), Vec3(1, 1, 0), Vec3(1, 0, 0)});
    b.setTriangles({0, 1, 2, 0, 2, 3});

    Mat4 moved = glm::translate(Mat4(1), Vec3(10, 0, 0));
    // Read from right to left: scale, turn, then raise. Vertex (1, 0, 0) goes to (2, 0, 0), then
    // (0, 2, 0), then (0, 7, 0).
    Mat4 turned = glm::translate(Mat4(1), Vec3(0, 5, 0)) * glm::mat4_cast(eulerToQuat(Vec3(0, 0, 90))) * glm::scale(Mat4(1), Vec3(2));
    const CombineInstance parts[] = {{&b, moved}, {&a, turned}, {&b, Mat4(1)}};
    Mesh combined = combineMeshes(parts);

    ASSERT_EQ(combined.vertexCount(), 4 + 3 + 4);
    ASSERT_EQ(combined.subMeshCount(), 1);
    // Part 0: b moved by +10 in x.
    EXPECT_EQ(combined.vertices()[2], Vec3(11, 1, 0));
    // Part 1: a scaled by 2, turned 90 degrees about z (+x toward +y), raised by 5.
    EXPECT_NEAR(glm::distance(combined.vertices()[4 + 2], Vec3(0, 7, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(combined.vertices()[4 + 1], Vec3(0, 5, 2)), 0, 1e-5f);
    // The expected normal has length 1, so one doubled by the scale or shifted by the raise would
    // fail too.
    EXPECT_NEAR(glm::distance(combined.normals()[4], Vec3(-1, 0, 0)), 0, 1e-5f) << "normals turn with the part";
    EXPECT_EQ(combined.normals()[0], Vec3(0, 1, 0)) << "parts without normals read as up";
    // Part 2: b again, unmoved, last.
    EXPECT_EQ(combined.vertices()[7 + 2], Vec3(1, 1, 0));
    // Triangles in part order, re-based on each part's first vertex.
    EXPECT_EQ(combined.triangles(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 7, 8, 9, 7, 9, 10}));

    // Passing false keeps a sub-mesh per part. The indices still count through the joined vertex
    // list, so the second part starts at 4, after the four vertices of the first.
    Mesh separate = combineMeshes(parts, false);
    ASSERT_EQ(separate.subMeshCount(), 3);
    EXPECT_EQ(separate.triangles(1), (std::vector<std::uint32_t>{4, 5, 6}));
}

// Every primitive: its size, and every triangle wound clockwise seen from outside (its face normal
// points the way of its vertex normals).
TEST(Primitives, SizesAndOutwardWinding)
{
    struct Case {
        const char* name;
        Vec3 size;
    };
    const Case cases[] = {{"cube", Vec3(1)},     {"sphere", Vec3(1)},          {"cylinder", Vec3(1, 2, 1)},
                          {"capsule", Vec3(1, 2, 1)}, {"plane", Vec3(10, 0, 10)}, {"quad", Vec3(1, 1, 0)}};
    for (const Case& c : cases) {
        std::shared_ptr<Mesh> mesh = primitiveMesh(c.name);
        ASSERT_TRUE(mesh) << c.name;
        Bounds b = mesh->bounds();
        EXPECT_NEAR(glm::distance(b.size(), c.size), 0, 1e-4f) << c.name;
        EXPECT_NEAR(glm::length(b.center()), 0, 1e-4f) << c.name;
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& t = mesh->triangles();
        int wrong = 0;
        for (std::size_t i = 0; i < t.size(); i += 3) {
            // For corners (-1, -1, 0), (0, 1, 0), (1, -1, 0), the cross product is (0, 0, -4). It
            // points to a viewer at negative z, who sees them clockwise.
            Vec3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            // A triangle with next to no area has no usable direction, and the test below would
            // count a zero product as wrong.
            if (glm::length(face) < 1e-9f) continue;
            if (glm::dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
    EXPECT_EQ(primitiveMesh("cube"), primitiveMesh("cube")) << "one shared mesh per primitive";
    EXPECT_EQ(primitiveMesh("cone"), nullptr);
}

TEST(Primitives, AreMeshAssetsByName)
{
    EXPECT_EQ(AssetLibrary::load<Mesh>("primitives/sphere").get(), primitiveMesh("sphere").get());
    try {
        // The library throws for an unknown name where primitiveMesh returns null, and its message
        // has to list names that do exist.
        AssetLibrary::load<Mesh>("primitives/cone");
        FAIL();
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("no mesh 'primitives/cone'"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("primitives/capsule"), std::string::npos) << e.what();
    }
}

}
}
