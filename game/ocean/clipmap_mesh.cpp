// Clipmap grids: planes with seams, the centre's blocks, and the unions that make the ring (whole, or
// as blocks at full or half density), the trim and the skirt.
#include "game/ocean/clipmap_mesh.h"

#include <algorithm>
#include <array>
#include <optional>

namespace game {
namespace {

constexpr std::size_t kShortIndexLimit = 65536;

// A ring's index width follows its full (2k + 1)^2 square.
bool ringNeedsWideIndices(int k) { return static_cast<std::size_t>(2 * k + 1) * static_cast<std::size_t>(2 * k + 1) >= kShortIndexLimit; }

}

ClipmapMeshData CreatePlaneMesh(int width, int height, float lengthScale, int seams, int trianglesShift)
{
    ClipmapMeshData mesh;
    mesh.name = "Clipmap plane";
    std::size_t vertexCount = static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(height + 1);
    mesh.wideIndices = vertexCount >= kShortIndexLimit;
    mesh.vertices.reserve(vertexCount);
    mesh.normals.assign(vertexCount, pel::Vec3(0, 1, 0));

    for (int i = 0; i <= height; ++i) {
        for (int j = 0; j <= width; ++j) {
            int x = j, z = i;
            // Odd vertices of a seam edge fall onto their even neighbour, halving that edge's resolution.
            if ((i == height && (seams & Seams::Top)) || (i == 0 && (seams & Seams::Bottom))) x = j & ~1;
            if ((j == width && (seams & Seams::Right)) || (j == 0 && (seams & Seams::Left))) z = i & ~1;
            mesh.vertices.emplace_back(static_cast<float>(x) * lengthScale, 0.0f, static_cast<float>(z) * lengthScale);
        }
    }

    mesh.indices.reserve(static_cast<std::size_t>(6) * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            auto a = static_cast<std::uint32_t>(i * (width + 1) + j);
            auto b = a + static_cast<std::uint32_t>(width + 1);
            if ((trianglesShift + i + j) % 2 == 0)
                mesh.indices.insert(mesh.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
            else
                mesh.indices.insert(mesh.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    return mesh;
}

void appendMesh(ClipmapMeshData& into, const ClipmapMeshData& part, pel::Vec3 translation, pel::Vec3 scale)
{
    auto base = static_cast<std::uint32_t>(into.vertices.size());
    for (const pel::Vec3& v : part.vertices) into.vertices.push_back(v * scale + translation);
    into.normals.insert(into.normals.end(), part.normals.begin(), part.normals.end());
    for (std::uint32_t index : part.indices) into.indices.push_back(base + index);
}

namespace {

// The sides of a ring: a strip of width x height cells at (x, z) with its seams.
struct RingSide {
    int x, z, width, height, seams;
    bool alongX;  // cut across x (the full sides) or across z (the short ones)
    int parts;
};

std::vector<RingSide> ringSides(int k)
{
    int h = (k - 1) / 2;
    return {{0, 0, 2 * k, h, Seams::Left | Seams::Right | Seams::Bottom, true, 4},
            {0, k + 1 + h, 2 * k, h, Seams::Left | Seams::Right | Seams::Top, true, 4},
            {0, h, h, k + 1, Seams::Left, false, 2},
            {k + 1 + h, h, h, k + 1, Seams::Right, false, 2}};
}

// Lengths of the parts a side of `length` cells is cut into: all even, so that each part's seam
// halves the same vertices as the whole side's would, the last taking what is left.
std::vector<int> partLengths(int length, int parts)
{
    int part = std::max(2, length / parts / 2 * 2);
    std::vector<int> lengths;
    for (int done = 0; done < length; done += lengths.back()) lengths.push_back(static_cast<int>(lengths.size()) == parts - 1 ? length - done : std::min(part, length - done));
    return lengths;
}

}

ClipmapMeshData CreateRingMesh(int k, float lengthScale)
{
    ClipmapMeshData mesh;
    mesh.name = "Clipmap ring";
    mesh.wideIndices = ringNeedsWideIndices(k);
    for (const RingSide& side : ringSides(k))
        appendMesh(mesh, CreatePlaneMesh(side.width, side.height, lengthScale, side.seams, 0),
                   pel::Vec3(static_cast<float>(side.x) * lengthScale, 0, static_cast<float>(side.z) * lengthScale));
    return mesh;
}

namespace {

// One of a ring's twelve blocks: width x height cells at (x, z) of the ring, with its seams.
struct RingBlock {
    int x, z, width, height, seams;
};

std::vector<RingBlock> ringBlocks(int k)
{
    std::vector<RingBlock> blocks;
    for (const RingSide& side : ringSides(k)) {
        int offset = 0;
        for (int length : partLengths(side.alongX ? side.width : side.height, side.parts)) {
            bool first = offset == 0;
            bool last = offset + length == (side.alongX ? side.width : side.height);
            // The side's seams across the cut belong to its first and last parts only.
            int seams = side.seams;
            if (side.alongX) {
                if (!first) seams &= ~Seams::Left;
                if (!last) seams &= ~Seams::Right;
            } else {
                if (!first) seams &= ~Seams::Bottom;
                if (!last) seams &= ~Seams::Top;
            }
            blocks.push_back({side.x + (side.alongX ? offset : 0), side.z + (side.alongX ? 0 : offset), side.alongX ? length : side.width,
                              side.alongX ? side.height : length, seams});
            offset += length;
        }
    }
    return blocks;
}

// Appends triangle (a, b, c) wound as the planes' triangles are (clockwise seen from above).
void addTriangle(ClipmapMeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    pel::Vec3 p = mesh.vertices[a], q = mesh.vertices[b], r = mesh.vertices[c];
    bool turned = (q.x - p.x) * (r.z - p.z) - (q.z - p.z) * (r.x - p.x) > 0;
    mesh.indices.insert(mesh.indices.end(), {a, turned ? c : b, turned ? b : c});
}

// A block of the half-density ring: vertices two cells apart, each cell split along the same
// diagonal (from its low corner to its high one, so the pattern stays put in the world when the
// ring moves on by one of these cells), except along the edges it shares with the ring's hole, which
// keep one vertex per cell so that they meet the finer level and the trim vertex for vertex: there
// the triangle on the hole is split at the edge's midpoint.
ClipmapMeshData sparseBlock(const RingBlock& block, int k, float lengthScale)
{
    const int low = (k - 1) / 2, high = low + k + 1;  // the hole, in cells of the ring
    ClipmapMeshData mesh;
    mesh.name = "Clipmap sparse ring block";
    mesh.wideIndices = ringNeedsWideIndices(k);
    const int columns = block.width / 2 + 1, rows = block.height / 2 + 1;
    auto at = [lengthScale](int x, int z) { return pel::Vec3(static_cast<float>(x) * lengthScale, 0, static_cast<float>(z) * lengthScale); };
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) mesh.vertices.push_back(at(block.x + 2 * column, block.z + 2 * row));
    auto corner = [columns](int column, int row) { return static_cast<std::uint32_t>(row * columns + column); };

    for (int row = 0; row + 1 < rows; ++row) {
        for (int column = 0; column + 1 < columns; ++column) {
            int x = block.x + 2 * column, z = block.z + 2 * row;
            std::uint32_t c00 = corner(column, row), c10 = corner(column + 1, row), c01 = corner(column, row + 1), c11 = corner(column + 1, row + 1);
            std::array<std::uint32_t, 3> upper{c00, c01, c11}, lower{c00, c11, c10};
            bool acrossX = x >= low && x + 2 <= high, acrossZ = z >= low && z + 2 <= high;
            // The cell's edge on the hole (outside the hole a cell touches at most one of its
            // sides): its ends, the vertex facing it and the midpoint.
            struct Edge {
                std::uint32_t e0, e1, facing;
                pel::Vec3 mid;
            };
            std::optional<Edge> edge;
            if (acrossX && z + 2 == low) edge = Edge{c01, c11, c00, at(x + 1, z + 2)};
            else if (acrossX && z == high) edge = Edge{c00, c10, c11, at(x + 1, z)};
            else if (acrossZ && x + 2 == low) edge = Edge{c10, c11, c00, at(x + 2, z + 1)};
            else if (acrossZ && x == high) edge = Edge{c00, c01, c11, at(x, z + 1)};
            if (!edge) {
                addTriangle(mesh, upper[0], upper[1], upper[2]);
                addTriangle(mesh, lower[0], lower[1], lower[2]);
                continue;
            }
            auto m = static_cast<std::uint32_t>(mesh.vertices.size());
            mesh.vertices.push_back(edge->mid);
            // Of the two triangles, the one with the edge (the upper one has c01) is split at the midpoint.
            bool upperHasEdge = edge->e0 == c01 || edge->e1 == c01;
            const std::array<std::uint32_t, 3>& kept = upperHasEdge ? lower : upper;
            addTriangle(mesh, kept[0], kept[1], kept[2]);
            addTriangle(mesh, edge->facing, edge->e0, m);
            addTriangle(mesh, edge->facing, m, edge->e1);
        }
    }
    mesh.normals.assign(mesh.vertices.size(), pel::Vec3(0, 1, 0));
    return mesh;
}

}

std::vector<ClipmapMeshData> CreateCenterBlocks(int k, float lengthScale)
{
    const int size = 2 * k;
    const bool wide = static_cast<std::size_t>(size + 1) * static_cast<std::size_t>(size + 1) >= kShortIndexLimit;
    const std::vector<int> lengths = partLengths(size, 4);
    std::vector<ClipmapMeshData> blocks;
    for (int z = 0, row = 0; row < static_cast<int>(lengths.size()); z += lengths[static_cast<std::size_t>(row++)]) {
        for (int x = 0, column = 0; column < static_cast<int>(lengths.size()); x += lengths[static_cast<std::size_t>(column++)]) {
            int width = lengths[static_cast<std::size_t>(column)], height = lengths[static_cast<std::size_t>(row)];
            // The plane's seams where the block has its edge; the offsets are even, so each block
            // halves the edge vertices and splits its cells as the whole plane does.
            int seams = (x == 0 ? Seams::Left : 0) | (x + width == size ? Seams::Right : 0) | (z == 0 ? Seams::Bottom : 0) |
                        (z + height == size ? Seams::Top : 0);
            ClipmapMeshData block;
            block.name = "Clipmap centre block";
            block.wideIndices = wide;
            appendMesh(block, CreatePlaneMesh(width, height, lengthScale, seams, 0),
                       pel::Vec3(static_cast<float>(x) * lengthScale, 0, static_cast<float>(z) * lengthScale));
            blocks.push_back(std::move(block));
        }
    }
    return blocks;
}

std::vector<ClipmapMeshData> CreateRingBlocks(int k, float lengthScale)
{
    std::vector<ClipmapMeshData> blocks;
    for (const RingBlock& b : ringBlocks(k)) {
        ClipmapMeshData block;
        block.name = "Clipmap ring block";
        block.wideIndices = ringNeedsWideIndices(k);
        appendMesh(block, CreatePlaneMesh(b.width, b.height, lengthScale, b.seams, 0),
                   pel::Vec3(static_cast<float>(b.x) * lengthScale, 0, static_cast<float>(b.z) * lengthScale));
        blocks.push_back(std::move(block));
    }
    return blocks;
}

std::vector<ClipmapMeshData> CreateSparseRingBlocks(int k, float lengthScale)
{
    std::vector<ClipmapMeshData> blocks;
    for (const RingBlock& b : ringBlocks(k)) blocks.push_back(sparseBlock(b, k, lengthScale));
    return blocks;
}

ClipmapMeshData CreateTrimMesh(int k, float lengthScale)
{
    ClipmapMeshData mesh;
    mesh.name = "Clipmap trim";
    auto at = [lengthScale](int x, int z) {
        return pel::Vec3(static_cast<float>(x) * lengthScale, 0, static_cast<float>(z) * lengthScale);
    };
    appendMesh(mesh, CreatePlaneMesh(k + 1, 1, lengthScale, Seams::None, 1), at(-(k + 1), -1));
    appendMesh(mesh, CreatePlaneMesh(1, k, lengthScale, Seams::None, 1), at(-1, -(k + 1)));
    mesh.wideIndices = mesh.vertices.size() >= kShortIndexLimit;
    return mesh;
}

ClipmapMeshData CreateSkirtMesh(int k, float outerBorderScale)
{
    ClipmapMeshData mesh;
    mesh.name = "Clipmap skirt";
    float s = outerBorderScale;
    float kf = static_cast<float>(k);
    ClipmapMeshData quad = CreatePlaneMesh(1, 1, 1, Seams::None, 0);
    ClipmapMeshData horizontal = CreatePlaneMesh(k, 1, 1, Seams::None, 0);
    ClipmapMeshData vertical = CreatePlaneMesh(1, k, 1, Seams::None, 0);
    pel::Vec3 corner(s, 1, s), alongX(1 / kf, 1, s), alongZ(s, 1, 1 / kf);
    appendMesh(mesh, quad, {0, 0, 0}, corner);
    appendMesh(mesh, horizontal, {s, 0, 0}, alongX);
    appendMesh(mesh, quad, {s + 1, 0, 0}, corner);
    appendMesh(mesh, vertical, {0, 0, s}, alongZ);
    appendMesh(mesh, vertical, {s + 1, 0, s}, alongZ);
    appendMesh(mesh, quad, {0, 0, s + 1}, corner);
    appendMesh(mesh, horizontal, {s, 0, s + 1}, alongX);
    appendMesh(mesh, quad, {s + 1, 0, s + 1}, corner);
    mesh.wideIndices = mesh.vertices.size() >= kShortIndexLimit;
    return mesh;
}

}
