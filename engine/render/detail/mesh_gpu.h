// The GPU copy of a mesh: one vertex array with interleaved vertices and an index buffer of the
// mesh's index width, with each sub-mesh's range in it.
#pragma once

#include <vector>

#include "engine/gpu/gl.h"

namespace pel::detail {

struct MeshGpu {
    gpu::GlObject vertexArray;
    gpu::GlObject vertexBuffer;
    gpu::GlObject indexBuffer;
    GLenum indexType = GL_UNSIGNED_SHORT;
    struct Range {
        std::size_t byteOffset;
        GLsizei count;
    };
    std::vector<Range> subMeshes;
    std::uint64_t version = 0;
    std::size_t indexBytes = 0;

    ~MeshGpu();
    void release();
};

// Vertex layout shared with the shaders: location 0 position, 1 normal, 2 texture coordinates, 3 colour.
struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};

}
