// Renderer state tracking and counting.
#include "engine/render/detail/draw_state.h"

namespace pel::detail {

// Filters GL calls by remembering the last value set, and counts what gets through in the
// RenderStats given at construction. Each setter compares, returns early on a match, and otherwise
// updates both GL and the remembered value. The draw calls use whatever is bound at that moment,
// so state has to be set before them.
void DrawState::reset()
{
    program_ = 0;
    vertexArray_ = 0;
    textures_.fill(0);
    // -1 equals neither 0 nor 1, so the next setCull() and setDepthWrite() reach GL whatever they
    // ask for.
    blend_ = cull_ = depthWrite_ = -1;
    material_ = nullptr;
}

void DrawState::useProgram(GLuint program)
{
    if (program == program_) return;
    glUseProgram(program);
    program_ = program;
    // Uniform values belong to a program, so after a switch even the same material must count as
    // new in switchMaterial().
    material_ = nullptr;
    ++stats_.stateChanges;
}

void DrawState::bindVertexArray(GLuint vertexArray)
{
    if (vertexArray == vertexArray_) return;
    glBindVertexArray(vertexArray);
    vertexArray_ = vertexArray;
    ++stats_.stateChanges;
}

void DrawState::bindTexture(GLuint unit, GLuint texture)
{
    // Units past the end of textures_ are not remembered and are bound on each call.
    if (unit < textures_.size() && textures_[unit] == texture) return;
    glBindTextureUnit(unit, texture);
    if (unit < textures_.size()) textures_[unit] = texture;
}

void DrawState::setBlend(BlendMode blend)
{
    int b = static_cast<int>(blend);
    if (b == blend_) return;
    blend_ = b;
    ++stats_.stateChanges;
    if (blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5
    // = 0.75. The additive case below leaves the target's alpha as it was.
    if (blend == BlendMode::Alpha) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
}

void DrawState::setCull(bool cullBack)
{
    int c = cullBack ? 1 : 0;
    if (c == cull_) return;
    cull_ = c;
    ++stats_.stateChanges;
    if (cullBack) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
}

void DrawState::setDepthWrite(bool write)
{
    int d = write ? 1 : 0;
    if (d == depthWrite_) return;
    depthWrite_ = d;
    ++stats_.stateChanges;
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

bool DrawState::switchMaterial(const void* material)
{
    if (material == material_) return false;
    material_ = material;
    ++stats_.stateChanges;
    return true;
}

void DrawState::drawElements(GLsizei count, GLenum indexType, std::size_t byteOffset, bool shadowPass, int instances)
{
    if (instances > 1) glDrawElementsInstanced(GL_TRIANGLES, count, indexType, reinterpret_cast<const void*>(byteOffset), instances);
    else glDrawElements(GL_TRIANGLES, count, indexType, reinterpret_cast<const void*>(byteOffset));
    ++stats_.drawCalls;
    if (shadowPass) ++stats_.shadowDrawCalls;
    // 36 indices in 10 instances add 120 triangles but a single draw call.
    stats_.triangles += static_cast<long long>(count / 3) * instances;
}

void DrawState::drawArrays(GLint first, GLsizei count)
{
    glDrawArrays(GL_TRIANGLES, first, count);
    ++stats_.drawCalls;
    stats_.triangles += count / 3;
}

}
