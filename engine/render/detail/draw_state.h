// DrawState: the GL state the renderer last set, so unchanged state is not set again, and the
// counting of draw calls, triangles and state changes.
#pragma once

#include <array>

#include "engine/gpu/gl.h"
#include "engine/render/material.h"
#include "engine/render/render_stats.h"

namespace pel::detail {

class DrawState {
public:
    explicit DrawState(RenderStats& stats) : stats_(stats) {}

    // Forgets everything: compute work or others may have changed the state since the last frame.
    void reset();
    void useProgram(GLuint program);
    void bindVertexArray(GLuint vertexArray);
    void bindTexture(GLuint unit, GLuint texture);
    void setBlend(BlendMode blend);
    void setCull(bool cullBack);
    void setDepthWrite(bool write);
    // True when material differs from the last one bound (and remembers it).
    bool switchMaterial(const void* material);

    // instances above 1: one instanced draw of that many copies.
    void drawElements(GLsizei count, GLenum indexType, std::size_t byteOffset, bool shadowPass, int instances = 1);
    void drawArrays(GLint first, GLsizei count);

private:
    RenderStats& stats_;
    GLuint program_ = 0;
    GLuint vertexArray_ = 0;
    std::array<GLuint, 32> textures_{};
    int blend_ = -1;
    int cull_ = -1;
    int depthWrite_ = -1;
    const void* material_ = nullptr;
};

}
