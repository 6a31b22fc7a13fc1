// The flat grids of the clipmap ocean: the plane with half-resolution seams, and the ring, trim and
// skirt built from planes. Plain vertex and index arrays; OceanGeometry turns them into meshes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace game {

// Edges of a plane drawn at half resolution. Left is x = 0, Right x = width, Bottom z = 0, Top z = height.
struct Seams {
    enum : int { None = 0, Left = 1, Right = 2, Top = 4, Bottom = 8, All = 15 };
};

struct ClipmapMeshData {
    std::string name;
    std::vector<pel::Vec3> vertices;
    std::vector<pel::Vec3> normals;
    std::vector<std::uint32_t> indices;
    // 32-bit indices; otherwise they fit 16 bits.
    bool wideIndices = false;
};

ClipmapMeshData CreatePlaneMesh(int width, int height, float lengthScale, int seams, int trianglesShift);
ClipmapMeshData CreateRingMesh(int k, float lengthScale);
// The centre, the 2k x 2k plane with seams all round, cut into four by four blocks that draw its
// triangles exactly, each with the whole plane's index width, so that each can be culled on its own.
std::vector<ClipmapMeshData> CreateCenterBlocks(int k, float lengthScale);
// The ring cut into the twelve blocks that tile it (four along each full side, two along each short
// one), each with the ring's index width, so that each can be culled on its own.
std::vector<ClipmapMeshData> CreateRingBlocks(int k, float lengthScale);
// The same twelve blocks at half the density: a vertex every two cells, every cell split along its
// low-to-high diagonal, the ring's outer border as the full ring has it, and one vertex per cell
// along the hole, where the finer level and the trim meet it (so no vertex of theirs lies on an edge
// without being its end).
std::vector<ClipmapMeshData> CreateSparseRingBlocks(int k, float lengthScale);
ClipmapMeshData CreateTrimMesh(int k, float lengthScale);
ClipmapMeshData CreateSkirtMesh(int k, float outerBorderScale);

// Appends part to into, each vertex scaled and then moved; indices follow the part order.
void appendMesh(ClipmapMeshData& into, const ClipmapMeshData& part, pel::Vec3 translation, pel::Vec3 scale = pel::Vec3(1));

}
