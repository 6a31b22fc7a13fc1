// Where the clipmap pieces go for a viewer: active levels, cell sizes, snapping and the placement
// of centre, rings, trims and skirt. Pure arithmetic, so OceanGeometry and the tests share it.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace game::clipmap {

struct Settings {
    float lengthScale = 10;  // L
    int gridSize = 121;      // k = 4 x vertexDensity + 1
    int clipLevels = 8;      // P
    float skirtSize = 50;
};

struct Placement {
    bool active = true;
    pel::Vec3 position{0};
    pel::Vec3 scale{1};
    // Trims only: which of the four trim rotations (fx + 2 fz).
    int rotation = 0;
};

struct Layout {
    int activeLevels = 0;
    Placement center;
    std::vector<Placement> rings;
    std::vector<Placement> trims;
    Placement skirt;
};

// Levels left once the finest are switched off for a viewer at height viewerY.
int ActiveLodlevels(float viewerY, float lengthScale, int clipLevels);
// Cell size of a level (-1: the centre) when activeLevels are on.
float ClipLevelScale(int level, int activeLevels, const Settings& settings);
pel::Vec3 Snap(pel::Vec3 position, float scale);
float GeometricProgressionSum(float b0, float q, int n1, int n2);
pel::Vec3 OffsetFromCenter(int level, int activeLevels, const Settings& settings);

// Fills layout (rings and trims sized to clipLevels) for a viewer at world position viewer.
void UpdatePositions(const Settings& settings, pel::Vec3 viewer, Layout& layout);

// The material variant of a detail level: 0 close (lod <= 2), 1 middle (3, 4), 2 far (>= 5).
int GetMaterial(int lodLevel);

// The distance from the viewer (the larger of x and z) within which every point lies on a piece of
// variant 0 to `variant`, wherever the snapping put the levels: 0 when no piece has those variants.
float VariantExtent(int variant, int activeLevels, const Settings& settings);

}
