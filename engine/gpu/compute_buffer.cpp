// Structured buffers.
#include "engine/gpu/compute_buffer.h"

#include "engine/gpu/gl.h"
#include "engine/gpu/gpu_error.h"

namespace pel::gpu {

ComputeBuffer::ComputeBuffer(int count, int stride, std::string name) : count_(count), stride_(stride), name_(std::move(name))
{
    // Checked before any GL object exists, so a throw here leaves nothing to free.
    if (count < 1 || stride < 1)
        throw GpuError("compute buffer '" + name_ + "': bad size " + std::to_string(count) + " x " + std::to_string(stride));
    requireContext(("compute buffer '" + name_ + "'").c_str());
    GLuint buffer = 0;
    glCreateBuffers(1, &buffer);
    // The storage is immutable: its size is fixed for the buffer's life and its contents start
    // undefined. The dynamic storage flag is what allows setData to write with
    // glNamedBufferSubData.
    glNamedBufferStorage(buffer, static_cast<GLsizeiptr>(sizeBytes()), nullptr, GL_DYNAMIC_STORAGE_BIT);
    handle_.adopt(buffer);
}

ComputeBuffer::~ComputeBuffer() { release(); }

void ComputeBuffer::release()
{
    // The view is a texture over the buffer's storage, so it goes first. Zero names are skipped,
    // as when no view was ever made.
    if (GLuint view = view_.release()) glDeleteTextures(1, &view);
    if (GLuint buffer = handle_.release()) glDeleteBuffers(1, &buffer);
}

// Fewer bytes than the buffer holds are accepted, and the rest keeps its old contents.
void ComputeBuffer::setData(const void* data, std::size_t bytes)
{
    if (bytes > sizeBytes())
        throw GpuError("compute buffer '" + name_ + "': " + std::to_string(bytes) + " bytes do not fit in " +
                       std::to_string(sizeBytes()));
    glNamedBufferSubData(glName(), 0, static_cast<GLsizeiptr>(bytes), data);
}

// Calls that need the buffer's GL name come through here, so using a released buffer throws
// instead of passing a dead name to GL.
unsigned ComputeBuffer::glName() const
{
    if (!handle_.live()) throw GpuError("compute buffer '" + name_ + "' was released or belongs to another GL context");
    return handle_.id;
}

// Chosen by stride alone: 8 bytes are read as two floats, giving GL_RG32F. Elements of the same
// size holding integers would also be seen as floats.
unsigned ComputeBuffer::texelFormat() const
{
    switch (stride_) {
    case 4: return GL_R32F;
    case 8: return GL_RG32F;
    case 16: return GL_RGBA32F;
    default:
        throw GpuError("compute buffer '" + name_ + "': elements of " + std::to_string(stride_) +
                       " bytes are no texels (an image buffer needs 1, 2 or 4 floats)");
    }
}

unsigned ComputeBuffer::texelView() const
{
    // The view is kept in a mutable member, so later calls return it at once. One that is no
    // longer live is made anew.
    if (view_.live()) return view_.id;
    // Settled before the texture is created, so an unsuitable stride throws with nothing to clean
    // up.
    const GLenum format = texelFormat();
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &limit);
    // The limit counts texels, not bytes, so it is compared with the element count.
    if (count_ > limit)
        throw GpuError("compute buffer '" + name_ + "': " + std::to_string(count_) + " texels are more than an image buffer holds (" +
                       std::to_string(limit) + ")");
    GLuint view = 0;
    glCreateTextures(GL_TEXTURE_BUFFER, 1, &view);
    // Attaches the buffer's storage without copying, so the view shows whatever is written to the
    // buffer later.
    glTextureBuffer(view, format, glName());
    view_.adopt(view);
    return view;
}

}
