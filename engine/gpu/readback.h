// Asynchronous readback: a copy of one mip level of a texture into a pixel buffer, with a fence
// that pollReadbacks() tests once per frame without waiting. When the copy is done the callback
// runs on the frame thread with the texels; a request that cannot be carried out reaches its
// callback with hasError set (and a line in the log saying why). Nothing here ever blocks.
//
// The callback may run frames after the request, when its owner could be gone: capture a Ref<T>
// to the owning behaviour, not `this`, and do nothing when it reads empty.
#pragma once

#include <functional>
#include <span>

#include "engine/gpu/texture.h"

namespace pel::gpu {

struct Readback {
    bool hasError = false;
    int width = 0;
    int height = 0;
    int channels = 0;
    // width x height texels of channels floats, rows from y = 0; valid during the callback only.
    std::span<const float> data;
};

using ReadbackCallback = std::function<void(const Readback& result)>;

// Queues the copy of mipLevel as channels (1, 2 or 4) 32-bit floats per texel.
void requestReadback(const Texture& texture, int mipLevel, int channels, ReadbackCallback callback);
// Runs the callbacks of finished copies, in request order. The render system calls it once per
// frame before the updates; programs driving the GPU themselves (tests, tools) call it per frame.
void pollReadbacks();
int pendingReadbacks();
// Forgets every pending request without calling it (the context is going away).
void dropReadbacks();

}
