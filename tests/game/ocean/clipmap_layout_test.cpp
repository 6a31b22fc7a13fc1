// Clipmap placement: active levels by height, snapping, the worked example, and (for many viewer
// positions) that centre, rings and trims tile the plane without gaps or overlaps.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game/ocean/clipmap_layout.h"

namespace game::clipmap {
namespace {

TEST(ClipmapLayout, ActiveLevelsFallAsTheViewerRises)
{
    // 11.17 and 11.18 bracket the height where the first level is dropped. -100 gives the same
    // count as 100, so distance matters and not its sign, and very high up the count stops at 0.
    const std::pair<float, int> cases[] = {{0, 8}, {11.17f, 8}, {11.18f, 7}, {50, 5}, {100, 4}, {1000, 1}, {-100, 4}, {1e6f, 0}};
    for (auto [height, levels] : cases) EXPECT_EQ(ActiveLodlevels(height, 10, 8), levels) << "height " << height;
}

TEST(ClipmapLayout, SnapUsesFloorForPositiveXAndNegativeZ)
{
    // The height is dropped, and x and z are treated differently: 3.7 goes down to 3 in x but to
    // the nearer 4 in z.
    EXPECT_EQ(Snap({3.7f, 9, 3.7f}, 1), pel::Vec3(3, 0, 4));
    // The signs swap the roles: -0.5 goes to 0 in x and down to -1 in z.
    EXPECT_EQ(Snap({-0.5f, 0, -0.5f}, 1), pel::Vec3(0, 0, -1));
    // On a step of 4, 0.5 is an eighth of a cell, so z goes to 0 and not up to 4.
    EXPECT_EQ(Snap({0.5f, 0, 0.5f}, 4), pel::Vec3(0, 0, 0));
}

TEST(ClipmapLayout, WorkedExampleWithTwoLevels)
{
    // L = 10, k = 5, two levels and a skirt size of 50. The viewer snaps to 0 at each cell size
    // used here.
    Settings settings{10, 5, 2, 50};
    Layout layout;
    UpdatePositions(settings, {0.5f, 0, 0.5f}, layout);
    EXPECT_EQ(layout.activeLevels, 2);
    // Offset k - 1 = 4 cells of size 2 from the snapped viewer. The square is 2k = 10 cells wide,
    // so it runs from -8 to 12.
    EXPECT_EQ(layout.center.position, pel::Vec3(-8, 0, -8));
    EXPECT_EQ(layout.center.scale, pel::Vec3(2, 1, 2));
    // This ring runs from -16 to 24. Its hole starts (k - 1) / 2 = 2 cells in and is k + 1 = 6
    // cells wide, so it spans -8 to 16. The centre ends at 12, which leaves a strip one cell of 4
    // wide for the trim.
    EXPECT_EQ(layout.rings[0].position, pel::Vec3(-16, 0, -16));
    EXPECT_EQ(layout.rings[0].scale, pel::Vec3(4, 1, 4));
    // The trim's corner sits on the hole's far corner. Rotation 3 is the unturned one, with its
    // arms toward -x and -z, so it covers the strip from 12 to 16.
    EXPECT_EQ(layout.trims[0].position, pel::Vec3(16, 0, 16));
    EXPECT_EQ(layout.trims[0].rotation, 3);
    EXPECT_EQ(layout.rings[1].position, pel::Vec3(-32, 0, -32));
    EXPECT_EQ(layout.rings[1].scale, pel::Vec3(8, 1, 8));
    EXPECT_EQ(layout.trims[1].position, pel::Vec3(32, 0, 32));
    EXPECT_EQ(layout.trims[1].rotation, 3);
    // The skirt's scale is the outer ring's width, 10 cells of 8, and its position is -32 - 50 *
    // 80.
    EXPECT_EQ(layout.skirt.position, pel::Vec3(-4032, 0, -4032));
    EXPECT_EQ(layout.skirt.scale, pel::Vec3(80, 1, 80));
    // The skirt's hole [s, s + 1] x its scale: -32 to 48, the outer ring's extent.
    EXPECT_FLOAT_EQ(layout.skirt.position.x + 50 * 80, -32);
    EXPECT_FLOAT_EQ(layout.skirt.position.x + 51 * 80, 48);
}

TEST(ClipmapLayout, HighViewerSwitchesOffTheFinestLevels)
{
    Settings settings;  // L 10, k 121, P 8
    Layout layout;
    UpdatePositions(settings, {3, 100, -7}, layout);
    EXPECT_EQ(layout.activeLevels, 4);
    // Rings are numbered from the finest level still active, so the ones switched off are at the
    // end of the array.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(layout.rings[static_cast<std::size_t>(i)].active, i < 4) << i;
    // Four levels are gone and each doubles the cell size, hence the factor 16 over the centre's
    // scale with all eight active.
    EXPECT_FLOAT_EQ(layout.center.scale.x, 16 * ClipLevelScale(-1, 8, settings));
    // The centre counts as level -1, so its detail level is 8 - 4 - 1 = 3, the first one to use
    // variant 1.
    EXPECT_EQ(GetMaterial(settings.clipLevels - layout.activeLevels - 1), 1);
    // The outermost active ring keeps the width it has at sea level.
    EXPECT_FLOAT_EQ(layout.rings[3].scale.x * 2 * 121, 2 * 10 * 256);
}

TEST(ClipmapLayout, OffsetIsKMinusOneCellsBelowTheSnappedViewer)
{
    Settings settings;
    for (int active : {8, 5, 1})
        for (int level = -1; level < active; ++level)
            EXPECT_NEAR(OffsetFromCenter(level, active, settings).x, -(121 - 1) * ClipLevelScale(level, active, settings), 1e-3)
                << "level " << level << " of " << active;
}

TEST(ClipmapLayout, MaterialVariantsByDetailLevel)
{
    // The table starts at detail level -1, hence the index lod + 1.
    const int expected[] = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2};
    for (int lod = -1; lod <= 8; ++lod) EXPECT_EQ(GetMaterial(lod), expected[lod + 1]) << lod;
}

// Rasterises the pieces' cells (of the finest cell size) and counts how often each is covered.
class Coverage {
public:
    explicit Coverage(float cell) : cell_(cell) {}
    void addSquare(pel::Vec3 low, float cells, float size)
    {
        // low is the corner with the smallest x and z, and the square extends from it toward +x
        // and +z.
        addRect(low.x, low.z, low.x + cells * size, low.z + cells * size, 1);
    }
    void addRect(float x0, float z0, float x1, float z1, int amount)
    {
        // The corners may come in either order, because a rotated trim arm can point toward the
        // negative side. The upper edge is excluded, so pieces that share a border do not count a
        // cell twice.
        for (long x = cellOf(std::min(x0, x1)); x < cellOf(std::max(x0, x1)); ++x)
            for (long z = cellOf(std::min(z0, z1)); z < cellOf(std::max(z0, z1)); ++z) count_[{x, z}] += amount;
    }
    const std::map<std::pair<long, long>, int>& counts() const { return count_; }

private:
    // Rounds to the nearest cell edge, so the tiny errors of the sines and cosines in the rotated
    // arms cannot shift an edge by a cell, as truncation would.
    long cellOf(float v) const { return std::lround(v / cell_); }
    float cell_;
    // Keeps a signed sum for each touched cell, so holes may be subtracted in any order. A cell no
    // piece touched has no entry at all.
    std::map<std::pair<long, long>, int> count_;
};

// Rotations of the trim by index (fx + 2 fz), as (x, z) images of the unrotated -x and -z arms.
pel::Vec3 rotateAboutY(pel::Vec3 v, int rotation)
{
    // 180, 90, 270, 0 degrees; a positive angle turns +z toward +x and +x toward -z.
    const float angles[] = {180, 90, 270, 0};
    float a = angles[rotation] * 3.14159265f / 180;
    // At 90 degrees this maps (x, z) to (z, -x), so the -x arm turns to +z and the -z arm to -x.
    return {v.x * std::cos(a) + v.z * std::sin(a), 0, -v.x * std::sin(a) + v.z * std::cos(a)};
}

TEST(ClipmapLayout, PiecesTileThePlaneWithoutGapsOrOverlaps)
{
    Settings settings{10, 9, 3, 50};  // vertexDensity 2
    const int k = settings.gridSize;
    const pel::Vec3 viewers[] = {{0.5f, 0, 0.5f}, {-0.5f, 2, -0.5f}, {13.3f, 0, -27.9f}, {-41, 0, 77}, {6.1f, 20, 6.1f}};
    for (pel::Vec3 viewer : viewers) {
        Layout layout;
        UpdatePositions(settings, viewer, layout);
        // The centre has the smallest cells and each ring's are a power of two larger, so all
        // edges fall on this grid.
        float fine = layout.center.scale.x;
        Coverage coverage(fine);
        coverage.addSquare(layout.center.position, 2.0f * static_cast<float>(k), fine);
        pel::Vec3 outerLow = layout.center.position;
        float outerSize = 2.0f * static_cast<float>(k) * fine;
        for (int i = 0; i < layout.activeLevels; ++i) {
            const Placement& ring = layout.rings[static_cast<std::size_t>(i)];
            const Placement& trim = layout.trims[static_cast<std::size_t>(i)];
            float s = ring.scale.x;
            // With k = 9 the ring is 18 cells wide: 4 before the hole, 10 for the hole and 4 after
            // it.
            float h = static_cast<float>((k - 1) / 2);
            // Ring: the square minus its hole.
            coverage.addSquare(ring.position, 2.0f * static_cast<float>(k), s);
            pel::Vec3 hole = ring.position + pel::Vec3(h * s, 0, h * s);
            coverage.addRect(hole.x, hole.z, hole.x + (k + 1) * s, hole.z + (k + 1) * s, -1);
            // Trim: two arms from its corner, rotated.
            pel::Vec3 armX = rotateAboutY({-(k + 1) * s, 0, -s}, trim.rotation);
            pel::Vec3 armZ = rotateAboutY({-s, 0, -(k + 1) * s}, trim.rotation);
            pel::Vec3 inner = rotateAboutY({-s, 0, -s}, trim.rotation);
            coverage.addRect(trim.position.x, trim.position.z, trim.position.x + armX.x, trim.position.z + armX.z, 1);
            coverage.addRect(trim.position.x, trim.position.z, trim.position.x + armZ.x, trim.position.z + armZ.z, 1);
            // Both arms include the corner cell, so it is taken off once: 10 + 10 - 1 = 19 cells.
            // That is what the 9 by 9 cells of the next finer piece leave free in the 10 by 10
            // hole.
            coverage.addRect(trim.position.x, trim.position.z, trim.position.x + inner.x, trim.position.z + inner.z, -1);
            // Overwritten for each ring, so after the loop these describe the outermost piece, or
            // the centre if no ring is active.
            outerLow = ring.position;
            outerSize = 2.0f * static_cast<float>(k) * s;
        }
        int wrong = 0;
        for (auto [cell, n] : coverage.counts()) {
            // The cell's middle is tested, which keeps the comparisons with the outer square away
            // from its edges.
            float x = (static_cast<float>(cell.first) + 0.5f) * fine, z = (static_cast<float>(cell.second) + 0.5f) * fine;
            bool inside = x > outerLow.x && x < outerLow.x + outerSize && z > outerLow.z && z < outerLow.z + outerSize;
            if (n != (inside ? 1 : 0)) ++wrong;
        }
        long expectedCells = std::lround(outerSize / fine) * std::lround(outerSize / fine);
        // The loop above sees only cells with an entry, so a gap that no piece touched would
        // escape it. Comparing the number of cells covered once with the full square's finds such
        // gaps.
        long covered = 0;
        for (auto [cell, n] : coverage.counts()) covered += n == 1;
        EXPECT_EQ(wrong, 0) << "viewer " << viewer.x << ", " << viewer.y << ", " << viewer.z;
        EXPECT_EQ(covered, expectedCells) << "viewer " << viewer.x << ", " << viewer.y << ", " << viewer.z;
        // The skirt's hole is the outermost piece.
        EXPECT_NEAR(layout.skirt.position.x + settings.skirtSize * layout.skirt.scale.x, outerLow.x, 1e-2);
        EXPECT_NEAR(layout.skirt.scale.x, outerSize, 1e-3);
    }
}
TEST(ClipmapLayout, VariantExtentLiesInsideTheVariantsPiecesWhereverTheySnap)
{
    Settings settings;  // the defaults: k = 121, L = 10, 8 levels
    const int k = settings.gridSize;
    const pel::Vec3 viewers[] = {{0.5f, 3, 0.5f}, {-0.01f, 8, -0.01f}, {13.3f, 4, -27.9f}, {-41, 60, 77}, {6.1f, 100, 6.1f}, {500, 300, -333}};
    for (pel::Vec3 viewer : viewers) {
        Layout layout;
        UpdatePositions(settings, viewer, layout);
        for (int variant : {0, 1}) {
            float extent = VariantExtent(variant, layout.activeLevels, settings);
            // The outer square of the last level drawn with this variant or a finer one.
            const Placement* outer = nullptr;
            // With four active levels the centre is already at detail level 3 and uses variant 1.
            // Nothing is then drawn with variant 0, outer stays null and the extent must be 0.
            if (GetMaterial(settings.clipLevels - layout.activeLevels - 1) <= variant) outer = &layout.center;
            // The variant number does not fall from one level to the next, so the last match is
            // the outermost. With all eight levels active and variant 0 that is ring 2.
            for (int i = 0; i < layout.activeLevels; ++i)
                if (GetMaterial(settings.clipLevels - layout.activeLevels + i) <= variant) outer = &layout.rings[static_cast<std::size_t>(i)];
            std::string where = "viewer " + std::to_string(viewer.x) + ", " + std::to_string(viewer.y) + ", variant " + std::to_string(variant);
            if (!outer) {
                EXPECT_EQ(extent, 0) << where;
                continue;
            }
            float size = 2.0f * static_cast<float>(k) * outer->scale.x;
            // Without a lower bound an extent of 0 would pass the four checks below. The low side
            // reaches just under half the width, and snapping takes a little more, so 0.4 leaves
            // room for both.
            EXPECT_GT(extent, 0.4f * size) << where;
            // The four checks together require the whole square of half-width extent around the
            // unsnapped viewer to lie inside the outer piece.
            EXPECT_GE(viewer.x - extent, outer->position.x) << where;
            EXPECT_GE(viewer.z - extent, outer->position.z) << where;
            EXPECT_LE(viewer.x + extent, outer->position.x + size) << where;
            EXPECT_LE(viewer.z + extent, outer->position.z + size) << where;
        }
    }
}

}
}
