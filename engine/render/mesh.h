// Mesh: vertices (positions, normals, texture coordinates, colours) and one or more sub-meshes of
// triangles. Indices are 16-bit below 65,536 vertices and 32-bit from there. Triangles wind
// clockwise seen from their front. The GPU copy is made on first draw, so meshes load without a
// GL context; combineMeshes unions meshes with their transforms applied, in part order.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bounds.h"

namespace pel {

namespace detail {
struct MeshGpu;
}

class MeshError : public std::invalid_argument {
public:
    explicit MeshError(const std::string& what) : std::invalid_argument(what) {}
};

enum class IndexFormat { UInt16, UInt32 };

class Mesh {
public:
    explicit Mesh(std::string name = {});
    ~Mesh();
    // Copies the data; the copy makes its own GPU buffers.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Normals, texture coordinates and colours are either empty or one per vertex (checked at the
    // first draw); empty ones read as up, (0, 0) and white.
    void setVertices(std::vector<Vec3> vertices);
    void setNormals(std::vector<Vec3> normals);
    void setUvs(std::vector<Vec2> uvs);
    void setColors(std::vector<Color> colors);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uvs() const { return uvs_; }
    const std::vector<Color>& colors() const { return colors_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // 16-bit below 65,536 vertices, 32-bit from there, or 32-bit always once asked for.
    IndexFormat indexFormat() const { return wideIndices_ || vertices_.size() >= 65536 ? IndexFormat::UInt32 : IndexFormat::UInt16; }
    void setIndexFormat(IndexFormat format)
    {
        wideIndices_ = format == IndexFormat::UInt32;
        changed();
    }

    // Keeps existing sub-meshes up to count; new ones are empty.
    void setSubMeshCount(int count);
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Throws MeshError naming the mesh for a count that is not a multiple of 3, an index past the
    // vertices, or a sub-mesh that does not exist.
    void setTriangles(std::vector<std::uint32_t> indices, int subMesh = 0);
    const std::vector<std::uint32_t>& triangles(int subMesh = 0) const;
    int triangleCount() const;

    // Area-weighted vertex normals from the triangles.
    void recalculateNormals();
    // Of the vertices; kept until the mesh changes.
    const Bounds& bounds() const;
    void clear();

    // Changes with every change of the data.
    std::uint64_t version() const { return version_; }

    // The GPU copy, uploaded when the data changed since the last call (needs a GL context).
    const detail::MeshGpu& gpu() const;

private:
    void changed() { ++version_; }

    std::string name_;
    std::vector<Vec3> vertices_;
    bool wideIndices_ = false;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<std::vector<std::uint32_t>> subMeshes_;
    std::uint64_t version_ = 1;
    mutable Bounds bounds_;
    mutable std::uint64_t boundsVersion_ = 0;
    mutable std::unique_ptr<detail::MeshGpu> gpu_;
};

struct CombineInstance {
    const Mesh* mesh = nullptr;
    Mat4 transform{1};
    // -1: every sub-mesh of the mesh.
    int subMesh = -1;
    // Multiplies the part's vertex colours (white where it has none).
    Color tint{1, 1, 1, 1};
};

// The union of the parts with their transforms applied; vertices and triangles keep the part order.
// mergeSubMeshes: one sub-mesh in all; otherwise one per part.
Mesh combineMeshes(std::span<const CombineInstance> parts, bool mergeSubMeshes = true, std::string name = "Combined mesh");

}
