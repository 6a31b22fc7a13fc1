// Readback requests: pixel buffers reused across frames, fences tested with a zero timeout.
#include "engine/gpu/readback.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/gpu/gl.h"

namespace pel::gpu {
namespace {

// Brings texels from GPU textures to callbacks without stalling: a request records a copy into a
// pooled pixel buffer and sets a fence, and a later poll maps the buffer once the fence has
// signalled. Requests and buffers live in one function-local queue, and a request names its buffer
// by index because the buffer vector can grow while copies are pending. A request that fails when
// made is queued as well, so its callback runs from pollReadbacks() and not from inside
// requestReadback().
struct PixelBuffer {
    GlObject buffer;
    // Bytes, fixed at creation: glNamedBufferStorage makes immutable storage, so a larger copy
    // needs another buffer.
    std::size_t capacity = 0;
    // Set from takeBuffer() to releaseBuffer(), a span that includes the callback's use of the
    // mapped memory.
    bool busy = false;
};

struct Request {
    ReadbackCallback callback;
    int buffer = -1;  // index into buffers; -1 for a request that failed when made
    GLsync fence = nullptr;
    std::uint32_t context = 0;
    int width = 0, height = 0, channels = 0;
    std::string error;  // empty unless the request failed when made
};

struct Queue {
    std::vector<PixelBuffer> buffers;
    std::vector<Request> pending;
};

Queue& queue()
{
    static Queue q;
    return q;
}

int takeBuffer(std::size_t bytes)
{
    // Takes the first idle buffer that is large enough, not the closest in size, and returns its
    // index already marked busy.
    Queue& q = queue();
    for (std::size_t i = 0; i < q.buffers.size(); ++i) {
        PixelBuffer& b = q.buffers[i];
        if (!b.busy && b.buffer.live() && b.capacity >= bytes) {
            b.busy = true;
            return static_cast<int>(i);
        }
    }
    // Grow: a larger (or first) buffer; old ones of another context are dropped here.
    GLuint name = 0;
    glCreateBuffers(1, &name);
    // The later map for reading is legal only because GL_MAP_READ_BIT is given here.
    glNamedBufferStorage(name, static_cast<GLsizeiptr>(bytes), nullptr, GL_MAP_READ_BIT | GL_CLIENT_STORAGE_BIT);
    PixelBuffer fresh;
    fresh.buffer.adopt(name);
    fresh.capacity = bytes;
    fresh.busy = true;
    // A dead slot is overwritten in place and not erased, which would shift the indices held by
    // pending requests.
    for (std::size_t i = 0; i < q.buffers.size(); ++i)
        if (!q.buffers[i].busy && !q.buffers[i].buffer.live()) {
            q.buffers[i] = fresh;
            return static_cast<int>(i);
        }
    q.buffers.push_back(fresh);
    return static_cast<int>(q.buffers.size()) - 1;
}

void fail(Request& request, std::string reason)
{
    request.error = std::move(reason);
}

void finish(Request& request, const Readback& result)
{
    // An exception stops here so that pollReadbacks() still unmaps and releases the buffer and
    // goes on to the other requests.
    try {
        request.callback(result);
    } catch (const std::exception& e) {
        logLine("readback callback failed: ", e.what());
    }
}

void deliverError(Request& request)
{
    logLine("GPU readback failed: ", request.error);
    // The data span stays empty, and width and height are 0 when the request failed its checks
    // before they were set.
    Readback result;
    result.hasError = true;
    result.width = request.width;
    result.height = request.height;
    result.channels = request.channels;
    finish(request, result);
}

void releaseBuffer(int index)
{
    // A request that holds no buffer has index -1 and is ignored.
    if (index >= 0) queue().buffers[static_cast<std::size_t>(index)].busy = false;
}

}

void requestReadback(const Texture& texture, int mipLevel, int channels, ReadbackCallback callback)
{
    Queue& q = queue();
    // The request joins the queue before it is checked, so each early return below leaves an entry
    // with its error set for the next poll to deliver.
    Request& request = q.pending.emplace_back();
    request.callback = std::move(callback);
    request.context = currentContextId();
    request.channels = channels;
    // Built only on a failure: a steady frame's request allocates nothing.
    auto what = [&] { return "texture '" + texture.name() + "' mip " + std::to_string(mipLevel); };
    if (!hasContext()) return fail(request, what() + ": no GL context is current");
    if (channels != 1 && channels != 2 && channels != 4) return fail(request, what() + ": channels must be 1, 2 or 4");
    if (mipLevel < 0 || mipLevel >= texture.mipCount())
        return fail(request, what() + ": the texture has " + std::to_string(texture.mipCount()) + " mip level(s)");
    if (texture.format() == TextureFormat::Depth32F && channels != 1)
        return fail(request, what() + ": a depth texture has one channel");

    request.width = texture.mipWidth(mipLevel);
    request.height = texture.mipHeight(mipLevel);
    // Widened before multiplying, so the product is not computed in int. A 256 x 128 level with 4
    // channels needs 256 * 128 * 4 * 4 = 524288 bytes.
    std::size_t bytes = static_cast<std::size_t>(request.width) * static_cast<std::size_t>(request.height) *
                        static_cast<std::size_t>(channels) * sizeof(float);
    // Earlier errors must not be taken for this copy's.
    checkGlErrors("before a readback request");
    request.buffer = takeBuffer(bytes);
    GLuint buffer = q.buffers[static_cast<std::size_t>(request.buffer)].buffer.id;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    GLenum format = texture.format() == TextureFormat::Depth32F ? GL_DEPTH_COMPONENT : glPixelFormat(channels);
    // With a pack buffer bound, the null pointer means offset 0 in that buffer, so the copy is
    // queued on the GPU instead of being written to client memory.
    glGetTextureImage(texture.glName(), mipLevel, format, GL_FLOAT, static_cast<GLsizei>(bytes), nullptr);
    // Left bound, the buffer would also receive later pixel reads made elsewhere.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        releaseBuffer(request.buffer);
        request.buffer = -1;
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", e);
        return fail(request, what() + ": the copy raised GL error " + code);
    }
    request.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Without a flush the fence might never reach the GPU and never signal.
    glFlush();
}

void pollReadbacks()
{
    Queue& q = queue();
    // The index moves on only past a copy that is still running; otherwise the entry is erased or
    // failed and the same index is looked at again. A slow copy therefore does not hold back
    // finished ones behind it.
    std::size_t i = 0;
    while (i < q.pending.size()) {
        Request& request = q.pending[i];
        if (!request.error.empty()) {
            // Moved out and erased before the callback runs: the callback may request another
            // readback, which can reallocate pending and leave the reference dangling.
            Request done = std::move(request);
            q.pending.erase(q.pending.begin() + static_cast<std::ptrdiff_t>(i));
            deliverError(done);
            continue;
        }
        // A fence is waited on or deleted only under the context that made it. Setting the error
        // here sends the entry through the branch above on the next pass.
        if (request.context != currentContextId()) {
            releaseBuffer(request.buffer);
            request.buffer = -1;
            fail(request, "the GL context changed before the copy finished");
            continue;
        }
        GLenum status = glClientWaitSync(request.fence, 0, 0);
        if (status == GL_TIMEOUT_EXPIRED) {
            ++i;
            continue;
        }
        glDeleteSync(request.fence);
        request.fence = nullptr;
        Request done = std::move(request);
        q.pending.erase(q.pending.begin() + static_cast<std::ptrdiff_t>(i));
        if (status == GL_WAIT_FAILED) {
            releaseBuffer(done.buffer);
            fail(done, "waiting for the copy failed");
            deliverError(done);
            continue;
        }
        GLuint buffer = q.buffers[static_cast<std::size_t>(done.buffer)].buffer.id;
        std::size_t count = static_cast<std::size_t>(done.width) * static_cast<std::size_t>(done.height) *
                            static_cast<std::size_t>(done.channels);
        // Maps only the bytes of this copy, since a reused buffer may have a larger capacity.
        const void* mapped = glMapNamedBufferRange(buffer, 0, static_cast<GLsizeiptr>(count * sizeof(float)), GL_MAP_READ_BIT);
        if (!mapped) {
            releaseBuffer(done.buffer);
            fail(done, "mapping the pixel buffer failed");
            deliverError(done);
            continue;
        }
        Readback result;
        result.width = done.width;
        result.height = done.height;
        result.channels = done.channels;
        result.data = std::span<const float>(static_cast<const float*>(mapped), count);
        // The buffer is still mapped and busy while the callback runs, so a readback requested
        // from inside it cannot take this buffer. Unmapping and releasing must stay after this
        // call.
        finish(done, result);
        glUnmapNamedBuffer(buffer);
        releaseBuffer(done.buffer);
    }
}

int pendingReadbacks() { return static_cast<int>(queue().pending.size()); }

void dropReadbacks()
{
    Queue& q = queue();
    for (Request& r : q.pending)
        if (r.fence && r.context == currentContextId()) glDeleteSync(r.fence);
    // Requests and buffers are cleared together, as a surviving request would hold an index into
    // an empty vector.
    q.pending.clear();
    for (PixelBuffer& b : q.buffers)
        if (GLuint name = b.buffer.release()) glDeleteBuffers(1, &name);
    q.buffers.clear();
}

}
