// Clipmap grids: sizes and index widths, the seams that halve an edge, the alternating diagonals,
// and the shapes of ring, trim and skirt.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <tuple>

#include "game/ocean/clipmap_mesh.h"

namespace game {
namespace {

// Area covered by the mesh's triangles in the xz plane (degenerate ones add nothing).
double coveredArea(const ClipmapMeshData& mesh)
{
    double area = 0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        pel::Vec3 a = mesh.vertices[mesh.indices[t]], b = mesh.vertices[mesh.indices[t + 1]], c = mesh.vertices[mesh.indices[t + 2]];
        area += std::abs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z)) / 2;
    }
    return area;
}

// Every triangle faces up (+y) for a renderer that culls clockwise-from-above faces: all share one winding.
bool allTrianglesWoundAlike(const ClipmapMeshData& mesh)
{
    int positive = 0, negative = 0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        pel::Vec3 a = mesh.vertices[mesh.indices[t]], b = mesh.vertices[mesh.indices[t + 1]], c = mesh.vertices[mesh.indices[t + 2]];
        double cross = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        if (cross > 1e-9) ++positive;
        if (cross < -1e-9) ++negative;
    }
    return positive == 0 || negative == 0;
}

TEST(ClipmapMesh, DefaultAndLargestDensitySizesAndIndexWidths)
{
    ClipmapMeshData center = CreatePlaneMesh(242, 242, 1, Seams::All, 0);
    ClipmapMeshData ring = CreateRingMesh(121, 1);
    EXPECT_EQ(center.vertices.size(), 59049u);
    EXPECT_EQ(ring.vertices.size(), 44652u);
    EXPECT_FALSE(center.wideIndices);
    EXPECT_FALSE(ring.wideIndices);

    EXPECT_TRUE(CreatePlaneMesh(322, 322, 1, Seams::All, 0).wideIndices);
    EXPECT_TRUE(CreateRingMesh(161, 1).wideIndices);

    EXPECT_TRUE(CreatePlaneMesh(255, 255, 1, Seams::None, 0).wideIndices);   // 65536 vertices
    EXPECT_FALSE(CreatePlaneMesh(254, 255, 1, Seams::None, 0).wideIndices);  // 255 x 256
    EXPECT_EQ(CreatePlaneMesh(254, 255, 1, Seams::None, 0).indices.size(), 6u * 254 * 255);
}

TEST(ClipmapMesh, PlaneTrianglesAlternateTheirDiagonal)
{
    EXPECT_EQ(CreatePlaneMesh(1, 1, 1, Seams::None, 0).indices, (std::vector<std::uint32_t>{0, 2, 3, 0, 3, 1}));
    EXPECT_EQ(CreatePlaneMesh(1, 1, 1, Seams::None, 1).indices, (std::vector<std::uint32_t>{0, 2, 1, 1, 2, 3}));
    ClipmapMeshData plane = CreatePlaneMesh(2, 1, 1, Seams::None, 0);
    // Cell (0, 1) is odd: split along the other diagonal.
    EXPECT_EQ(std::vector<std::uint32_t>(plane.indices.begin() + 6, plane.indices.end()),
              (std::vector<std::uint32_t>{1, 4, 2, 2, 4, 5}));
    EXPECT_TRUE(allTrianglesWoundAlike(CreatePlaneMesh(5, 4, 1, Seams::None, 1)));
}

TEST(ClipmapMesh, SeamsMoveOddEdgeVerticesOntoTheirEvenNeighbour)
{
    ClipmapMeshData plane = CreatePlaneMesh(4, 4, 1, Seams::Left, 0);
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
            pel::Vec3 v = plane.vertices[static_cast<std::size_t>(i * 5 + j)];
            float expectedZ = (j == 0) ? static_cast<float>(i & ~1) : static_cast<float>(i);
            EXPECT_EQ(v, pel::Vec3(static_cast<float>(j), 0, expectedZ)) << "row " << i << " column " << j;
        }

    ClipmapMeshData all = CreatePlaneMesh(4, 4, 2, Seams::All, 0);
    EXPECT_EQ(all.vertices[1], pel::Vec3(0, 0, 0));        // bottom edge, x 1 -> 0
    EXPECT_EQ(all.vertices[5 * 4 + 3], pel::Vec3(4, 0, 8));  // top edge, x 3 -> 2
    EXPECT_EQ(all.vertices[5 * 3 + 4], pel::Vec3(8, 0, 4));  // right edge, z 3 -> 2
    EXPECT_EQ(all.vertices[5 * 2 + 2], pel::Vec3(4, 0, 4));  // inside: untouched
    // Degenerate triangles stay, so the counts do not change and the area is still the square's.
    EXPECT_EQ(all.indices.size(), 6u * 16);
    EXPECT_DOUBLE_EQ(coveredArea(all), 64);
    EXPECT_TRUE(std::all_of(all.normals.begin(), all.normals.end(), [](pel::Vec3 n) { return n == pel::Vec3(0, 1, 0); }));
}

TEST(ClipmapMesh, RingIsASquareWithTheCentreHoleAndAHalfResolutionBorder)
{
    ClipmapMeshData ring = CreateRingMesh(5, 1);  // vertexDensity 1: pieces 10 x 2 and 2 x 6
    EXPECT_EQ(ring.name, "Clipmap ring");
    EXPECT_EQ(ring.vertices.size(), 2u * 11 * 3 + 2u * 3 * 7);
    EXPECT_DOUBLE_EQ(coveredArea(ring), 10 * 10 - 6 * 6);
    EXPECT_TRUE(allTrianglesWoundAlike(ring));
    for (const pel::Vec3& v : ring.vertices) {
        EXPECT_TRUE(v.x >= 0 && v.x <= 10 && v.z >= 0 && v.z <= 10);
        bool outer = v.x == 0 || v.x == 10 || v.z == 0 || v.z == 10;
        if (outer) {
            EXPECT_TRUE(static_cast<int>(v.x) % 2 == 0 && static_cast<int>(v.z) % 2 == 0) << v.x << ", " << v.z;
        }
        bool inHole = v.x > 2 && v.x < 8 && v.z > 2 && v.z < 8;
        EXPECT_FALSE(inHole) << v.x << ", " << v.z;
    }
}

TEST(ClipmapMesh, RingBlocksTileTheRingWithItsVerticesAndIndexWidth)
{
    for (int k : {5, 121, 161}) {
        SCOPED_TRACE(k);
        ClipmapMeshData ring = CreateRingMesh(k, 1);
        std::vector<ClipmapMeshData> blocks = CreateRingBlocks(k, 1);
        EXPECT_EQ(blocks.size(), 12u);
        std::set<std::tuple<float, float, float>> ringVertices, blockVertices;
        for (const pel::Vec3& v : ring.vertices) ringVertices.insert({v.x, v.y, v.z});
        double area = 0;
        std::size_t indices = 0;
        for (const ClipmapMeshData& block : blocks) {
            // Every block keeps the ring's seams where it has the ring's edge: the same vertices.
            for (const pel::Vec3& v : block.vertices) blockVertices.insert({v.x, v.y, v.z});
            area += coveredArea(block);
            indices += block.indices.size();
            EXPECT_TRUE(allTrianglesWoundAlike(block));
            EXPECT_EQ(block.wideIndices, ring.wideIndices);
        }
        EXPECT_EQ(blockVertices, ringVertices);
        EXPECT_DOUBLE_EQ(area, coveredArea(ring));
        EXPECT_EQ(indices, ring.indices.size());
    }
}

// The centre's blocks draw the whole plane's triangles, corner for corner and in the same winding
// (the seams and the alternating diagonals included), with its index width.
TEST(ClipmapMesh, CenterBlocksDrawThePlanesTriangles)
{
    using Corner = std::tuple<float, float, float>;
    auto trianglesOf = [](const ClipmapMeshData& mesh, std::multiset<std::array<Corner, 3>>& into) {
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            std::array<Corner, 3> corners;
            for (int i = 0; i < 3; ++i) {
                pel::Vec3 v = mesh.vertices[mesh.indices[t + static_cast<std::size_t>(i)]];
                corners[static_cast<std::size_t>(i)] = {v.x, v.y, v.z};
            }
            // The same triangle whichever corner it starts from.
            std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
            into.insert(corners);
        }
    };
    for (int k : {5, 9, 33, 161}) {
        SCOPED_TRACE(k);
        ClipmapMeshData plane = CreatePlaneMesh(2 * k, 2 * k, 1, Seams::All, 0);
        std::vector<ClipmapMeshData> blocks = CreateCenterBlocks(k, 1);
        EXPECT_EQ(blocks.size(), 16u);
        std::multiset<std::array<Corner, 3>> whole, cut;
        trianglesOf(plane, whole);
        for (const ClipmapMeshData& block : blocks) {
            trianglesOf(block, cut);
            EXPECT_EQ(block.wideIndices, plane.wideIndices);
            EXPECT_EQ(block.normals.size(), block.vertices.size());
        }
        EXPECT_EQ(cut, whole);
    }
}

// The half-density blocks tile the same ring with a vertex every two cells and one diagonal, keep the
// full ring's outer border vertex for vertex, and along the hole have a vertex at every cell (where
// the finer level's seam and the trim have theirs).
TEST(ClipmapMesh, SparseRingBlocksTileTheRingAtHalfDensityWithAFullHoleBorder)
{
    for (int k : {5, 9, 65, 121}) {
        SCOPED_TRACE(k);
        const float size = 2.0f * static_cast<float>(k), low = static_cast<float>((k - 1) / 2), high = low + static_cast<float>(k + 1);
        ClipmapMeshData ring = CreateRingMesh(k, 1);
        std::vector<ClipmapMeshData> blocks = CreateSparseRingBlocks(k, 1);
        ASSERT_EQ(blocks.size(), 12u);
        auto onHole = [&](pel::Vec3 v) {
            bool across = v.x >= low && v.x <= high && v.z >= low && v.z <= high;
            return across && (v.x == low || v.x == high || v.z == low || v.z == high);
        };
        auto onOuter = [&](pel::Vec3 v) { return v.x == 0 || v.x == size || v.z == 0 || v.z == size; };
        std::set<std::pair<float, float>> outer, hole, ringOuter;
        double area = 0;
        std::size_t vertices = 0;
        for (const ClipmapMeshData& block : blocks) {
            area += coveredArea(block);
            vertices += block.vertices.size();
            EXPECT_TRUE(allTrianglesWoundAlike(block));
            EXPECT_EQ(block.wideIndices, ring.wideIndices);
            EXPECT_EQ(block.normals.size(), block.vertices.size());
            // Every slanted edge rises with x as z does: the cells share one diagonal, wherever they are.
            for (std::size_t t = 0; t < block.indices.size(); ++t) {
                pel::Vec3 a = block.vertices[block.indices[t]], b = block.vertices[block.indices[t % 3 == 2 ? t - 2 : t + 1]];
                EXPECT_GE((b.x - a.x) * (b.z - a.z), 0) << a.x << ", " << a.z << " to " << b.x << ", " << b.z;
            }
            for (const pel::Vec3& v : block.vertices) {
                bool even = static_cast<int>(v.x) % 2 == 0 && static_cast<int>(v.z) % 2 == 0;
                EXPECT_TRUE(even || onHole(v)) << v.x << ", " << v.z << ": off the two-cell grid away from the hole";
                if (onOuter(v)) outer.insert({v.x, v.z});
                if (onHole(v)) hole.insert({v.x, v.z});
            }
        }
        for (const pel::Vec3& v : ring.vertices)
            if (onOuter(v)) ringOuter.insert({v.x, v.z});
        EXPECT_DOUBLE_EQ(area, coveredArea(ring));
        EXPECT_EQ(outer, ringOuter);
        EXPECT_EQ(hole.size(), 4u * static_cast<std::size_t>(k + 1)) << "one vertex per cell around the hole";
        // About a quarter of the full ring's vertices once the hole border and the cuts weigh little.
        if (k >= 65) {
            EXPECT_LT(vertices, ring.vertices.size() * 3 / 10);
        }
    }
}

TEST(ClipmapMesh, TrimIsAnLOneCellWideFromTheOrigin)
{
    ClipmapMeshData trim = CreateTrimMesh(5, 1);
    EXPECT_DOUBLE_EQ(coveredArea(trim), 6 + 5);
    std::set<std::pair<float, float>> cells;
    for (std::size_t t = 0; t < trim.indices.size(); t += 6) {
        pel::Vec3 a = trim.vertices[trim.indices[t]];
        cells.insert({a.x, a.z});
    }
    for (int x = -6; x <= -1; ++x) EXPECT_TRUE(cells.count({static_cast<float>(x), -1.0f})) << x;
    for (int z = -6; z <= -2; ++z) EXPECT_TRUE(cells.count({-1.0f, static_cast<float>(z)})) << z;
}

TEST(ClipmapMesh, SkirtSurroundsAUnitHoleWithKSegmentsPerSide)
{
    const int k = 5;
    const float s = 50;
    ClipmapMeshData skirt = CreateSkirtMesh(k, s);
    float side = 2 * s + 1;
    EXPECT_NEAR(coveredArea(skirt), side * side - 1, 1e-2);
    std::set<float> holeEdge;
    for (const pel::Vec3& v : skirt.vertices) {
        EXPECT_TRUE(v.x >= 0 && v.x <= side && v.z >= 0 && v.z <= side);
        if (std::abs(v.z - s) < 1e-5f && v.x >= s - 1e-5f && v.x <= s + 1 + 1e-5f) holeEdge.insert(std::round(v.x * 1e4f));
    }
    EXPECT_EQ(holeEdge.size(), static_cast<std::size_t>(k + 1));
    EXPECT_TRUE(allTrianglesWoundAlike(skirt));
}

}
}
