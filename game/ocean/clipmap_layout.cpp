// Clipmap placement: each level snaps to twice its own cell size, an L-shaped trim fills the one-cell
// gap that snapping leaves against the next level, and the skirt's hole meets the outermost ring.
#include "game/ocean/clipmap_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game::clipmap {

int ActiveLodlevels(float viewerY, float lengthScale, int clipLevels)
{
    double n = std::log2((1.7 * std::fabs(static_cast<double>(viewerY)) + 1) / lengthScale);
    auto levels = static_cast<int>(static_cast<float>(n));
    return clipLevels - std::clamp(levels, 0, clipLevels);
}

float ClipLevelScale(int level, int activeLevels, const Settings& settings)
{
    return settings.lengthScale / static_cast<float>(settings.gridSize) *
           std::pow(2.0f, static_cast<float>(level + 1 + settings.clipLevels - activeLevels));
}

pel::Vec3 Snap(pel::Vec3 c, float s)
{
    // The two axes use opposite tests; either way successive levels differ by 0 or one coarse cell.
    float x = c.x >= 0 ? std::floor(c.x / s) * s : std::ceil((c.x - s + 1) / s) * s;
    float z = c.z < 0 ? std::floor(c.z / s) * s : std::ceil((c.z - s + 1) / s) * s;
    return {x, 0, z};
}

float GeometricProgressionSum(float b0, float q, int n1, int n2)
{
    return b0 / (1 - q) * (std::pow(q, static_cast<float>(n2)) - std::pow(q, static_cast<float>(n1)));
}

pel::Vec3 OffsetFromCenter(int level, int activeLevels, const Settings& settings)
{
    float k = static_cast<float>(settings.gridSize);
    int p = settings.clipLevels;
    float w = 0.5f * (settings.lengthScale / k) * (k - 1) *
              (std::pow(2.0f, static_cast<float>(p)) + GeometricProgressionSum(2, 2, level + 1 + p - activeLevels, p - 1));
    return {-w, 0, -w};
}

void UpdatePositions(const Settings& settings, pel::Vec3 viewer, Layout& layout)
{
    const int p = settings.clipLevels;
    const float k = static_cast<float>(settings.gridSize);
    layout.rings.resize(static_cast<std::size_t>(p));
    layout.trims.resize(static_cast<std::size_t>(p));

    int active = ActiveLodlevels(viewer.y, settings.lengthScale, p);
    layout.activeLevels = active;

    float s = ClipLevelScale(-1, active, settings);
    pel::Vec3 previous = Snap(viewer, 2 * s);
    layout.center = {true, previous + OffsetFromCenter(-1, active, settings), {s, 1, s}, 0};

    for (int i = 0; i < p; ++i) {
        Placement& ring = layout.rings[static_cast<std::size_t>(i)];
        Placement& trim = layout.trims[static_cast<std::size_t>(i)];
        ring.active = trim.active = i < active;
        if (i >= active) continue;
        s = ClipLevelScale(i, active, settings);
        pel::Vec3 offset = OffsetFromCenter(i, active, settings);
        pel::Vec3 snapped = Snap(viewer, 2 * s);
        // 1 where the finer level leaves its free strip on the high side of the axis.
        int fx = previous.x - snapped.x < std::numeric_limits<float>::denorm_min() ? 1 : 0;
        int fz = previous.z - snapped.z < std::numeric_limits<float>::denorm_min() ? 1 : 0;
        ring.position = snapped + offset;
        ring.scale = {s, 1, s};
        trim.position = snapped + offset + s * (k - 1) / 2 * pel::Vec3(1, 0, 1) +
                        s * (k + 1) * pel::Vec3(static_cast<float>(fx), 0, static_cast<float>(fz));
        trim.rotation = fx + 2 * fz;
        trim.scale = {s, 1, s};
        previous = snapped;
    }

    float outer = 2 * settings.lengthScale * std::pow(2.0f, static_cast<float>(p));
    float d = settings.skirtSize + 0.5f - 0.5f / k;
    layout.skirt = {true, {previous.x - outer * d, 0, previous.z - outer * d}, {outer, 1, outer}, 0};
}

int GetMaterial(int lodLevel)
{
    if (lodLevel <= 2) return 0;
    if (lodLevel <= 4) return 1;
    return 2;
}

float VariantExtent(int variant, int activeLevels, const Settings& settings)
{
    // Level i (the centre is -1) draws with GetMaterial(P - A + i); the last one of the variant.
    int last = -2;
    for (int level = -1; level < activeLevels; ++level)
        if (GetMaterial(settings.clipLevels - activeLevels + level) <= variant) last = level;
    if (last < -1) return 0;
    // A level's pieces reach k - 1 cells below the snapped viewer, and the snap moves them by up to
    // two cells: k - 3 cells are covered on every side.
    return static_cast<float>(settings.gridSize - 3) * ClipLevelScale(last, activeLevels, settings);
}

}
