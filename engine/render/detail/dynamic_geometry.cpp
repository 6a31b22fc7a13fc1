// Building and streaming line and particle vertices.
#include "engine/render/detail/dynamic_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/line_renderer.h"
#include "engine/render/particle_emitter.h"

namespace pel::detail {
namespace {

// Turns lines and particles into camera-facing quads in one CPU list, then copies that list into a
// GPU buffer. addLine() and addParticles() both go through quad(), which appends six vertices
// without indices. Each returns where its vertices start, so a caller finds their number by
// comparing with vertexCount() afterwards. upload() sends the whole list, so it belongs after the
// last add and before the draws.
MeshVertex vertex(const Vec3& p, const Vec2& uv, const Color& c)
{
    MeshVertex v{};
    for (int k = 0; k < 3; ++k) v.position[k] = p[k];
    v.normal[1] = 1;
    v.uv[0] = uv.x;
    v.uv[1] = uv.y;
    const float channels[4] = {c.r, c.g, c.b, c.a};
    // Clamping comes first because a value above 1 would wrap around in eight bits; 0.5 becomes
    // 127.5 and rounds to 128.
    for (int k = 0; k < 4; ++k) v.color[k] = static_cast<std::uint8_t>(std::lround(std::clamp(channels[k], 0.0f, 1.0f) * 255.0f));
    return v;
}

}

DynamicGeometry::DynamicGeometry() = default;

DynamicGeometry::~DynamicGeometry()
{
    if (GLuint name = vertexArray_.release()) glDeleteVertexArrays(1, &name);
    if (GLuint name = buffer_.release()) glDeleteBuffers(1, &name);
}

void DynamicGeometry::quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color)
{
    MeshVertex va = vertex(a, {0, 0}, color), vb = vertex(b, {0, 1}, color), vc = vertex(c, {1, 1}, color), vd = vertex(d, {1, 0}, color);
    // The corners run around the quad, and the two triangles share the diagonal from a to c.
    vertices_.insert(vertices_.end(), {va, vb, vc, va, vc, vd});
}

int DynamicGeometry::addLine(const LineRenderer& line, const Vec3& cameraPosition)
{
    int first = vertexCount();
    float half = line.width * 0.5f;
    for (int i = 0; i + 1 < line.positionCount(); ++i) {
        Vec3 a = line.worldPosition(i), b = line.worldPosition(i + 1);
        // The cross product is perpendicular both to the segment and to the direction towards the
        // camera, so the strip turns its flat side to the viewer.
        Vec3 side = glm::cross(b - a, cameraPosition - (a + b) * 0.5f);
        float length = glm::length(side);
        // A segment of no length, or one pointing straight at the camera, has no sideways
        // direction; skipping it also avoids dividing by zero below.
        if (length < 1e-8f) continue;
        side *= half / length;
        quad(a - side, a + side, b + side, b - side, line.color);
    }
    return first;
}

int DynamicGeometry::addParticles(const ParticleEmitter& emitter, const Vec3& right, const Vec3& up)
{
    int first = vertexCount();
    float half = emitter.size * 0.5f;
    Vec3 r = right * half, u = up * half;
    for (int i = 0; i < emitter.particleCount(); ++i) {
        const ParticleEmitter::Particle& p = emitter.particle(i);
        Color c = emitter.color;
        // Fades linearly over the particle's life: at age 1 of 4 it keeps 0.75 of the emitter's
        // alpha.
        c.a *= 1.0f - p.age / p.life;
        quad(p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u, c);
    }
    return first;
}

GLuint DynamicGeometry::upload()
{
    std::size_t bytes = vertices_.size() * sizeof(MeshVertex);
    // Storage made with glNamedBufferStorage cannot be resized, so outgrowing it means a new
    // buffer, and a new vertex array that points at it.
    if (!vertexArray_.live() || bytes > capacity_) {
        if (GLuint name = vertexArray_.release()) glDeleteVertexArrays(1, &name);
        if (GLuint name = buffer_.release()) glDeleteBuffers(1, &name);
        // Twice the need leaves room for growth: 100000 bytes allocate 200000, while small lists
        // get the floor of 65536.
        capacity_ = std::max<std::size_t>(bytes * 2, 64 * 1024);
        GLuint vao = 0, vbo = 0;
        glCreateVertexArrays(1, &vao);
        glCreateBuffers(1, &vbo);
        glNamedBufferStorage(vbo, static_cast<GLsizeiptr>(capacity_), nullptr, GL_DYNAMIC_STORAGE_BIT);
        glVertexArrayVertexBuffer(vao, 0, vbo, 0, sizeof(MeshVertex));
        const struct {
            GLuint index;
            GLint size;
            GLenum type;
            GLboolean normalised;
            std::size_t offset;
        } attributes[] = {{0, 3, GL_FLOAT, GL_FALSE, offsetof(MeshVertex, position)},
                          {1, 3, GL_FLOAT, GL_FALSE, offsetof(MeshVertex, normal)},
                          {2, 2, GL_FLOAT, GL_FALSE, offsetof(MeshVertex, uv)},
                          {3, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(MeshVertex, color)}};
        for (const auto& a : attributes) {
            glEnableVertexArrayAttrib(vao, a.index);
            glVertexArrayAttribFormat(vao, a.index, a.size, a.type, a.normalised, static_cast<GLuint>(a.offset));
            glVertexArrayAttribBinding(vao, a.index, 0);
        }
        vertexArray_.adopt(vao);
        buffer_.adopt(vbo);
    }
    // Orphans last frame's contents, so the driver need not wait for the draws that read them.
    glInvalidateBufferData(buffer_.id);
    if (bytes) glNamedBufferSubData(buffer_.id, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    return vertexArray_.id;
}

}
