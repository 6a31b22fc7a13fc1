// Meshes: data, validation, normals, combining, and the upload of the GPU copy.
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/gpu/gpu_error.h"
#include "engine/render/detail/mesh_gpu.h"

namespace pel {

namespace detail {

// Holds mesh data on the CPU as separate vertex streams and one index list per sub-mesh, and packs
// it into one vertex buffer and one index buffer when gpu() is called. Edits end in changed(),
// while bounds() and gpu() compare a saved version with version_ to decide whether their cached
// result still holds. Vertices must be set before triangles, because setTriangles checks its
// indices against them; the lengths of the other streams are checked at upload. combineMeshes
// builds a new mesh through the same setters.
MeshGpu::~MeshGpu() { release(); }

void MeshGpu::release()
{
    // A name of 0 means there is nothing to delete, so a copy that was never uploaded makes no GL
    // calls here.
    if (GLuint name = vertexArray.release()) glDeleteVertexArrays(1, &name);
    if (GLuint name = vertexBuffer.release()) glDeleteBuffers(1, &name);
    if (GLuint name = indexBuffer.release()) glDeleteBuffers(1, &name);
    version = 0;
}

}

// There is at least one sub-mesh from the start, so triangles can be set for sub-mesh 0 without
// calling setSubMeshCount.
Mesh::Mesh(std::string name) : name_(std::move(name)) { subMeshes_.resize(1); }

Mesh::~Mesh() = default;

// gpu_ is left out: GL objects belong to one mesh, and the copy uploads its own when gpu() is
// first called on it.
Mesh::Mesh(const Mesh& other)
    : name_(other.name_), vertices_(other.vertices_), wideIndices_(other.wideIndices_), normals_(other.normals_),
      uvs_(other.uvs_), colors_(other.colors_), subMeshes_(other.subMeshes_)
{
}

Mesh& Mesh::operator=(const Mesh& other)
{
    if (this != &other) {
        name_ = other.name_;
        vertices_ = other.vertices_;
        wideIndices_ = other.wideIndices_;
        normals_ = other.normals_;
        uvs_ = other.uvs_;
        colors_ = other.colors_;
        subMeshes_ = other.subMeshes_;
        // This mesh keeps its own GL objects, which still hold the old data, so the assignment has
        // to count as an edit.
        changed();
    }
    return *this;
}

void Mesh::setVertices(std::vector<Vec3> vertices)
{
    vertices_ = std::move(vertices);
    changed();
}

void Mesh::setNormals(std::vector<Vec3> normals)
{
    normals_ = std::move(normals);
    changed();
}

void Mesh::setUvs(std::vector<Vec2> uvs)
{
    uvs_ = std::move(uvs);
    changed();
}

void Mesh::setColors(std::vector<Color> colors)
{
    colors_ = std::move(colors);
    changed();
}

void Mesh::setSubMeshCount(int count)
{
    // Counts below 1 become 1. Growing adds empty sub-meshes; shrinking drops the last ones with
    // their triangles.
    subMeshes_.resize(static_cast<std::size_t>(std::max(count, 1)));
    changed();
}

void Mesh::setTriangles(std::vector<std::uint32_t> indices, int subMesh)
{
    std::string what = "mesh '" + name_ + "'";
    if (subMesh < 0 || subMesh >= subMeshCount())
        throw MeshError(what + ": no sub-mesh " + std::to_string(subMesh) + " (it has " + std::to_string(subMeshCount()) + ")");
    if (indices.size() % 3 != 0)
        throw MeshError(what + ": " + std::to_string(indices.size()) + " indices do not make whole triangles");
    // Checked before anything is stored, so a refused list leaves the sub-mesh as it was.
    for (std::uint32_t i : indices)
        if (i >= vertices_.size())
            throw MeshError(what + ": index " + std::to_string(i) + " past its " + std::to_string(vertices_.size()) + " vertices");
    subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(indices);
    changed();
}

const std::vector<std::uint32_t>& Mesh::triangles(int subMesh) const
{
    if (subMesh < 0 || subMesh >= subMeshCount())
        throw MeshError("mesh '" + name_ + "': no sub-mesh " + std::to_string(subMesh));
    return subMeshes_[static_cast<std::size_t>(subMesh)];
}

int Mesh::triangleCount() const
{
    std::size_t n = 0;
    for (const auto& s : subMeshes_) n += s.size() / 3;
    return static_cast<int>(n);
}

void Mesh::recalculateNormals()
{
    std::vector<Vec3> normals(vertices_.size(), Vec3(0));
    for (const auto& indices : subMeshes_)
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
            // The cross product is as long as twice the triangle's area, so larger triangles weigh
            // more in the sum. Corners (0,0,0), (1,0,0), (0,1,0) add (0,0,1) to each of their
            // vertices. Triangles sharing an index are smoothed together; separate vertices at the
            // same place keep a hard edge.
            Vec3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    for (Vec3& n : normals) {
        float length = glm::length(n);
        // A vertex in no triangle, or only in triangles without area, has a zero sum; it gets the
        // up vector, as dividing would give NaN.
        n = length > 0 ? n / length : Vec3(0, 1, 0);
    }
    setNormals(std::move(normals));
}

const Bounds& Mesh::bounds() const
{
    if (boundsVersion_ == version_) return bounds_;
    Bounds b;
    // Starting from the first vertex keeps the origin out of the box when the mesh lies away from
    // it. An empty mesh gets the default Bounds.
    if (!vertices_.empty()) b = {vertices_[0], vertices_[0]};
    for (const Vec3& v : vertices_) {
        b.min = glm::min(b.min, v);
        b.max = glm::max(b.max, v);
    }
    bounds_ = b;
    boundsVersion_ = version_;
    return bounds_;
}

void Mesh::clear()
{
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    subMeshes_.assign(1, {});
    changed();
}

// Returns the GL copy, uploading it first when it is out of date. The checks come before the old
// objects are released, so a MeshError leaves the previous copy in place. A later upload refills
// the same MeshGpu, so GL names taken from it should not be kept across edits.
const detail::MeshGpu& Mesh::gpu() const
{
    if (!gpu_) gpu_ = std::make_unique<detail::MeshGpu>();
    detail::MeshGpu& g = *gpu_;
    // A matching version alone is not enough: the vertex array must also still exist.
    if (g.version == version_ && g.vertexArray.live()) return g;
    gpu::requireContext(("mesh '" + name_ + "'").c_str());
    std::string what = "mesh '" + name_ + "'";
    auto checkStream = [&](std::size_t size, const char* stream) {
        // An empty stream is allowed and filled with defaults below; one of another length would
        // be read past its end or leave data unused.
        if (size != 0 && size != vertices_.size())
            throw MeshError(what + ": " + std::to_string(size) + " " + stream + " for " + std::to_string(vertices_.size()) +
                            " vertices");
    };
    checkStream(normals_.size(), "normals");
    checkStream(uvs_.size(), "texture coordinates");
    checkStream(colors_.size(), "colours");
    // setTriangles checked against the vertices of its time, and setVertices may have shortened
    // them since.
    for (const auto& indices : subMeshes_)
        for (std::uint32_t i : indices)
            if (i >= vertices_.size()) throw MeshError(what + ": index " + std::to_string(i) + " past its vertices");

    std::vector<detail::MeshVertex> vertices(vertices_.size());
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        detail::MeshVertex& v = vertices[i];
        // Missing streams get fixed values so that all meshes share one vertex layout.
        Vec3 n = normals_.empty() ? Vec3(0, 1, 0) : normals_[i];
        Vec2 uv = uvs_.empty() ? Vec2(0) : uvs_[i];
        Color c = colors_.empty() ? Color{} : colors_[i];
        for (int k = 0; k < 3; ++k) {
            v.position[k] = vertices_[i][k];
            v.normal[k] = n[k];
        }
        v.uv[0] = uv.x;
        v.uv[1] = uv.y;
        const float channels[4] = {c.r, c.g, c.b, c.a};
        // Clamped before packing so that bright values do not wrap in the byte: 1.5 gives 255, 0.5
        // gives 128 and -0.2 gives 0.
        for (int k = 0; k < 4; ++k) v.color[k] = static_cast<std::uint8_t>(std::lround(std::clamp(channels[k], 0.0f, 1.0f) * 255.0f));
    }

    bool wide = indexFormat() == IndexFormat::UInt32;
    std::size_t indexSize = wide ? 4 : 2;
    std::size_t total = 0;
    for (const auto& s : subMeshes_) total += s.size();
    // GL refuses buffer storage of size 0, so an empty mesh still gets 4 bytes; indexBytes below
    // keeps the true size.
    std::vector<std::uint8_t> indexData(std::max<std::size_t>(total * indexSize, 4));
    g.subMeshes.clear();
    std::size_t at = 0;
    for (const auto& s : subMeshes_) {
        // Offsets are in bytes and counts in indices. With 16-bit indices, sub-meshes of 6 and 3
        // indices give {0, 6} and {12, 3}.
        g.subMeshes.push_back({at * indexSize, static_cast<GLsizei>(s.size())});
        for (std::uint32_t i : s) {
            if (wide) {
                std::memcpy(&indexData[at * 4], &i, 4);
            } else {
                auto narrow = static_cast<std::uint16_t>(i);
                std::memcpy(&indexData[at * 2], &narrow, 2);
            }
            ++at;
        }
    }

    // Storage made with glNamedBufferStorage cannot be resized, and with flags 0 cannot be
    // rewritten from the CPU, so each upload makes new objects.
    g.release();
    GLuint vao = 0, vbo = 0, ibo = 0;
    glCreateVertexArrays(1, &vao);
    glCreateBuffers(1, &vbo);
    glCreateBuffers(1, &ibo);
    glNamedBufferStorage(vbo, static_cast<GLsizeiptr>(std::max<std::size_t>(vertices.size() * sizeof(detail::MeshVertex), 4)),
                         vertices.empty() ? nullptr : vertices.data(), 0);
    glNamedBufferStorage(ibo, static_cast<GLsizeiptr>(indexData.size()), indexData.data(), 0);
    glVertexArrayVertexBuffer(vao, 0, vbo, 0, sizeof(detail::MeshVertex));
    glVertexArrayElementBuffer(vao, ibo);
    glEnableVertexArrayAttrib(vao, 0);
    glVertexArrayAttribFormat(vao, 0, 3, GL_FLOAT, GL_FALSE, offsetof(detail::MeshVertex, position));
    glEnableVertexArrayAttrib(vao, 1);
    glVertexArrayAttribFormat(vao, 1, 3, GL_FLOAT, GL_FALSE, offsetof(detail::MeshVertex, normal));
    glEnableVertexArrayAttrib(vao, 2);
    glVertexArrayAttribFormat(vao, 2, 2, GL_FLOAT, GL_FALSE, offsetof(detail::MeshVertex, uv));
    glEnableVertexArrayAttrib(vao, 3);
    // GL_TRUE makes the shader read the bytes as 0 to 1.
    glVertexArrayAttribFormat(vao, 3, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(detail::MeshVertex, color));
    // The attributes all read from binding 0, the one interleaved buffer.
    for (GLuint a = 0; a < 4; ++a) glVertexArrayAttribBinding(vao, a, 0);
    g.vertexArray.adopt(vao);
    g.vertexBuffer.adopt(vbo);
    g.indexBuffer.adopt(ibo);
    g.indexType = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    g.indexBytes = total * indexSize;
    // Set after release(), which resets it to 0; otherwise the next call would upload again.
    g.version = version_;
    return g;
}

// Copies the parts into one mesh with their transforms applied. A first pass finds which streams
// the result needs, and a second appends the data, filling gaps with defaults so that the streams
// stay equally long. A part's vertices are all copied, even when just one of its sub-meshes is
// used.
Mesh combineMeshes(std::span<const CombineInstance> parts, bool mergeSubMeshes, std::string name)
{
    Mesh result(std::move(name));
    bool anyNormals = false, anyUvs = false, anyColors = false;
    std::size_t vertexTotal = 0;
    for (const CombineInstance& part : parts) {
        if (!part.mesh) throw MeshError("combining '" + result.name() + "': a part without a mesh");
        anyNormals |= !part.mesh->normals().empty();
        anyUvs |= !part.mesh->uvs().empty();
        // The tint is multiplied into the vertex colours, so a part tinted other than white needs
        // a colour stream even if its mesh has none.
        anyColors |= !part.mesh->colors().empty() || part.tint.vec() != Vec4(1);
        vertexTotal += part.mesh->vertices().size();
    }
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    vertices.reserve(vertexTotal);
    std::vector<std::vector<std::uint32_t>> subMeshes(mergeSubMeshes ? 1 : parts.size());
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const CombineInstance& part = parts[p];
        const Mesh& mesh = *part.mesh;
        // Indices are shifted by the vertices already added: after a part with 4 vertices, index 2
        // of the next becomes 6.
        auto base = static_cast<std::uint32_t>(vertices.size());
        // The inverse transpose keeps normals perpendicular under uneven scale: scaling by (2,1,1)
        // turns (1,1,0) into (0.5,1,0) before it is brought to unit length.
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        for (int i = 0; i < mesh.vertexCount(); ++i) {
            auto k = static_cast<std::size_t>(i);
            vertices.push_back(Vec3(part.transform * Vec4(mesh.vertices()[k], 1)));
            if (anyNormals) {
                Vec3 n = mesh.normals().empty() ? Vec3(0, 1, 0) : normalMatrix * mesh.normals()[k];
                float length = glm::length(n);
                normals.push_back(length > 0 ? n / length : Vec3(0, 1, 0));
            }
            if (anyUvs) uvs.push_back(mesh.uvs().empty() ? Vec2(0) : mesh.uvs()[k]);
            if (anyColors) {
                Vec4 c = (mesh.colors().empty() ? Color{} : mesh.colors()[k]).vec() * part.tint.vec();
                colors.push_back(Color{c.r, c.g, c.b, c.a});
            }
        }
        auto& target = subMeshes[mergeSubMeshes ? 0 : p];
        // A negative subMesh takes all sub-meshes of the part, joined into the one target list.
        int first = part.subMesh < 0 ? 0 : part.subMesh;
        int last = part.subMesh < 0 ? mesh.subMeshCount() - 1 : part.subMesh;
        for (int s = first; s <= last; ++s)
            for (std::uint32_t index : mesh.triangles(s)) target.push_back(base + index);
    }
    // Vertices and the sub-mesh count go in before the triangles, which are checked against both.
    // With no parts and no merging the count of 0 becomes 1, leaving an empty mesh.
    result.setVertices(std::move(vertices));
    result.setNormals(std::move(normals));
    result.setUvs(std::move(uvs));
    result.setColors(std::move(colors));
    result.setSubMeshCount(static_cast<int>(subMeshes.size()));
    for (std::size_t s = 0; s < subMeshes.size(); ++s) result.setTriangles(std::move(subMeshes[s]), static_cast<int>(s));
    return result;
}

}
