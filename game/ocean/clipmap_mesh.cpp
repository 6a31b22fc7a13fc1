// Clipmap grids: planes with seams, and the unions that make the ring, the trim and the skirt.
#include "game/ocean/clipmap_mesh.h"

#include <algorithm>

namespace game {
namespace {

constexpr std::size_t kShortIndexLimit = 65536;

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
    mesh.wideIndices = static_cast<std::size_t>(2 * k + 1) * static_cast<std::size_t>(2 * k + 1) >= kShortIndexLimit;
    for (const RingSide& side : ringSides(k))
        appendMesh(mesh, CreatePlaneMesh(side.width, side.height, lengthScale, side.seams, 0),
                   pel::Vec3(static_cast<float>(side.x) * lengthScale, 0, static_cast<float>(side.z) * lengthScale));
    return mesh;
}

std::vector<ClipmapMeshData> CreateRingBlocks(int k, float lengthScale)
{
    bool wide = static_cast<std::size_t>(2 * k + 1) * static_cast<std::size_t>(2 * k + 1) >= kShortIndexLimit;
    std::vector<ClipmapMeshData> blocks;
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
            int width = side.alongX ? length : side.width, height = side.alongX ? side.height : length;
            int x = side.x + (side.alongX ? offset : 0), z = side.z + (side.alongX ? 0 : offset);
            ClipmapMeshData block;
            block.name = "Clipmap ring block";
            block.wideIndices = wide;
            appendMesh(block, CreatePlaneMesh(width, height, lengthScale, seams, 0),
                       pel::Vec3(static_cast<float>(x) * lengthScale, 0, static_cast<float>(z) * lengthScale));
            blocks.push_back(std::move(block));
            offset += length;
        }
    }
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
