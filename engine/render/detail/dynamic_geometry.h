// DynamicGeometry: the vertices rebuilt every frame (camera-facing line strips and particle
// sprites), streamed into one GPU buffer whose size only ever grows.
#pragma once

#include <vector>

#include "engine/core/math.h"

#include "engine/gpu/gl.h"
#include "engine/render/detail/mesh_gpu.h"

namespace pel {
class Camera;
class LineRenderer;
class ParticleEmitter;
}

namespace pel::detail {

class DynamicGeometry {
public:
    DynamicGeometry();
    ~DynamicGeometry();

    void clear() { vertices_.clear(); }
    // Room for this many vertices, so a frame does not grow the list bit by bit.
    void reserve(std::size_t vertexCount) { vertices_.reserve(vertexCount); }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    // Appends and returns the first vertex of what was added.
    int addLine(const LineRenderer& line, const Vec3& cameraPosition);
    int addParticles(const ParticleEmitter& emitter, const Vec3& right, const Vec3& up);
    // Sends the vertices to the GPU; returns the vertex array to draw them with.
    GLuint upload();

private:
    void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color);

    std::vector<MeshVertex> vertices_;
    gpu::GlObject vertexArray_;
    gpu::GlObject buffer_;
    std::size_t capacity_ = 0;
};

}
