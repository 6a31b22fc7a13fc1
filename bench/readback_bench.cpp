// Readback benchmark: each frame a compute kernel rewrites a 256 x 256 four-channel float texture
// (the size of the ocean's displacement) and one asynchronous readback of it is requested; the
// frame then polls the readbacks in flight. Prints what the readback costs the frame (request and
// poll, mean and worst), how many frames a copy takes to arrive, the heap allocations per frame,
// and for contrast what one blocking read of the same texture costs.
//   readback_bench [--frames N] [--size N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <epoxy/gl.h>

#include "engine/gpu/compute_shader.h"
#include "engine/gpu/headless_context.h"
#include "engine/gpu/readback.h"
#include "engine/gpu/texture.h"

namespace {

// Times a GPU texture readback by running the same frame body in phases: a warm-up with readbacks,
// a drain, a measured run with one readback per frame, another drain, and a run without readbacks.
// A last loop times blocking reads of the same texture. The frame lambda dispatches the kernel,
// polls, optionally requests a copy and then advances the frame number, which the callbacks
// compare with the number they captured to get their latency. Callbacks write into a tally in
// main, so warm-up copies have to be drained before it is reset.
long long allocations = 0;

using Clock = std::chrono::steady_clock;
double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The output depends only on the texel and Time, so repeated passes in one frame store the same
// values. At texel (0, 0) with Time 0 each sine is 0, so (0, 0, 0, 1) is stored.
constexpr const char* kernelSource = R"(
layout(rgba32f) uniform image2D Target;
uniform float Time;
#pragma kernel Waves
layout(local_size_x = 8, local_size_y = 8) in;
void main()
{
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    vec2 x = vec2(p) * 0.1;
    float h = 0.0;
    for (int i = 1; i <= 16; ++i) h += sin(x.x * float(i) + Time) * cos(x.y * float(i) - Time) / float(i);
    imageStore(Target, p, vec4(0.1 * h, h, -0.1 * h, 1.0));
}
)";

}

void* operator new(std::size_t size)
{
    // Array new ends up here too by default, but direct malloc calls, such as those of C
    // libraries, are not counted.
    ++allocations;
    // malloc(0) may return null, which would look like a failure, so a zero-byte request asks for
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv)
{
    int frames = 600, size = 256;
    // Arguments are read in pairs: an unknown flag is skipped with its value, and a last flag
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--size")) size = std::atoi(argv[i + 1]);
    }
    // The shader, the texture and the direct GL calls below need a current context, so this comes
    // first.
    pel::gpu::HeadlessContext::shared();
    auto shader = pel::gpu::ComputeShader::fromSource("bench/waves", kernelSource);
    int kernel = shader->findKernel("Waves");
    auto texture = pel::gpu::createStorageTexture(size, pel::gpu::TextureFormat::RGBA32F, false, "displacement");
    shader->setTexture(kernel, "Target", texture);

    // The frame number survives reset, so the animation and latencies carry on; latencyMin starts
    // at a huge value that the first completed copy replaces.
    struct Tally {
        long long frame = 0;
        long long completed = 0, failed = 0, latencySum = 0, latencyMax = 0, latencyMin = 1 << 30;
        float lastHeight = 0;
        void reset() { *this = Tally{frame}; }
    } tally;
    long long& frame = tally.frame;
    double pollMicros = 0, requestMicros = 0;
    auto runFrame = [&](bool readback, double& readbackMicros) {
        shader->setFloat("Time", static_cast<float>(frame) / 60.0f);
        // With size 256, 256 / 8 = 32 groups of 8 texels span each axis.
        for (int pass = 0; pass < 4; ++pass) shader->dispatch(kernel, size / 8, size / 8, 1);
        // The clock starts after the dispatches, so readbackMicros holds only the poll and the
        // request.
        auto start = Clock::now();
        pel::gpu::pollReadbacks();
        auto polled = Clock::now();
        if (readback) {
            // What a behaviour captures: a small handle (here a pointer) and a number, no heap.
            Tally* t = &tally;
            long long at = frame;
            pel::gpu::requestReadback(*texture, 0, 4, [t, at](const pel::gpu::Readback& r) {
                if (r.hasError) {
                    ++t->failed;
                    return;
                }
                ++t->completed;
                // A copy requested in frame 10 and delivered by the poll of frame 12 counts as 2.
                long long latency = t->frame - at;
                t->latencySum += latency;
                t->latencyMax = std::max(t->latencyMax, latency);
                t->latencyMin = std::min(t->latencyMin, latency);
                // The second float of the first texel is its green channel, where the kernel
                // stores the unscaled h.
                t->lastHeight = r.data[1];
            });
        }
        auto end = Clock::now();
        pollMicros += microseconds(polled - start);
        requestMicros += microseconds(end - polled);
        readbackMicros = microseconds(end - start);
        ++frame;
    };

    double ignored = 0;
    for (int i = 0; i < 30; ++i) runFrame(true, ignored);
    glFinish();
    // Frames without a request still poll, so the pending count can fall; the cap of 100 ends the
    // loop even if it does not.
    for (int i = 0; i < 100 && pel::gpu::pendingReadbacks() > 0; ++i) runFrame(false, ignored);
    tally.reset();
    pollMicros = requestMicros = 0;

    // Frames with a readback each.
    double worst = 0, total = 0;
    long long before = allocations;
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        double cost = 0;
        runFrame(true, cost);
        total += cost;
        worst = std::max(worst, cost);
    }
    double withReadback = microseconds(Clock::now() - start) / frames;
    long long steadyAllocations = allocations - before;
    // Taken before the drain below, whose callbacks still add to the tally, so copies counted here
    // can also appear as completed in the printout.
    int inFlight = pel::gpu::pendingReadbacks();

    // The same frames without readbacks.
    for (int i = 0; i < 200 && pel::gpu::pendingReadbacks() > 0; ++i) runFrame(false, ignored);
    glFinish();
    start = Clock::now();
    for (int i = 0; i < frames; ++i) runFrame(false, ignored);
    double withoutReadback = microseconds(Clock::now() - start) / frames;

    // For contrast: reading the texture back synchronously, which waits for the GPU's work.
    std::vector<float> cpu(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    double blocking = 0;
    for (int i = 0; i < 20; ++i) {
        for (int pass = 0; pass < 4; ++pass) shader->dispatch(kernel, size / 8, size / 8, 1);
        // Started after the dispatches are issued, so the time includes waiting for whatever part
        // of them is unfinished.
        auto t = Clock::now();
        glGetTextureImage(texture->glName(), 0, GL_RGBA, GL_FLOAT, static_cast<GLsizei>(cpu.size() * sizeof(float)), cpu.data());
        blocking += microseconds(Clock::now() - t);
    }

    std::printf("readback_bench: %d x %d RGBA32F texture, %d frames, %s\n", size, size, frames, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("  frame time with a readback per frame     %.1f us\n", withReadback);
    std::printf("  frame time without readbacks             %.1f us\n", withoutReadback);
    std::printf("  readback work per frame: mean %.1f us (poll with callback %.1f, request %.1f), worst %.1f us\n",
                total / frames, pollMicros / frames, requestMicros / frames, worst);
    std::printf("  completed %lld, failed %lld, in flight at the end %d\n", tally.completed, tally.failed, inFlight);
    // With nothing completed, the minimum would still be its starting value and the mean would
    // divide by zero, so both print as 0.
    std::printf("  frames from request to callback: min %lld, mean %.2f, max %lld\n", tally.completed ? tally.latencyMin : 0,
                tally.completed ? static_cast<double>(tally.latencySum) / static_cast<double>(tally.completed) : 0.0,
                tally.latencyMax);
    std::printf("  allocations per frame                    %.2f\n", static_cast<double>(steadyAllocations) / frames);
    std::printf("  for contrast, one blocking read          %.1f us\n", blocking / 20);
    std::printf("  (last height read back: %.4f)\n", tally.lastHeight);
    return 0;
}
