// Asynchronous readback: completion through the callback frames later while frames go on, the
// order of several in flight, and the error path.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/gpu/compute_shader.h"
#include "engine/gpu/float_texture.h"
#include "gpu_test.h"

namespace pel::gpu {
namespace {

using test::GpuTest;

// These tests check that a GPU texture's contents reach the CPU through a callback. A small
// compute kernel stamps each texel with the frame number and its own coordinates, so copied data
// shows which frame and which texel it came from. A test dispatches the kernel, requests a
// readback, then polls in a bounded loop until the callback has run or the queue is empty.
// Callbacks write into locals captured by reference, so the queue must drain before those locals
// go out of scope.
constexpr const char* stampSource = R"(
layout(rgba32f) uniform image2D Target;
uniform float Frame;
#pragma kernel Stamp
layout(local_size_x = 8, local_size_y = 8) in;
void main() { ivec2 p = ivec2(gl_GlobalInvocationID.xy); imageStore(Target, p, vec4(Frame, p.x, p.y, 1)); }
)";

// Member order matters: kernel is initialised from shader, so shader has to be declared first, and
// the constructor body then binds the finished target.
struct Fixture {
    std::shared_ptr<ComputeShader> shader = ComputeShader::fromSource("test/stamp", stampSource);
    int kernel = shader->findKernel("Stamp");
    std::shared_ptr<RenderTexture> target = createStorageTexture(64, TextureFormat::RGBA32F, false, "displacement");

    Fixture() { shader->setTexture(kernel, "Target", target); }
    // One frame of GPU work, then the frame's poll.
    void frame(float number)
    {
        // The uniform is set before the dispatch that reads it. Eight groups of 8 texels cover all
        // 64 along each axis.
        shader->setFloat("Frame", number);
        shader->dispatch(kernel, 8, 8, 1);
    }
};

TEST_F(GpuTest, ReadbackCompletesFramesLaterThroughItsCallbackWhileFramesRun)
{
    Fixture f;
    f.frame(1);
    int calls = 0;
    int completedInFrame = -1;
    std::vector<float> copy;
    int frame = 1;
    requestReadback(*f.target, 0, 4, [&](const Readback& r) {
        ++calls;
        completedInFrame = frame;
        EXPECT_FALSE(r.hasError);
        copy.assign(r.data.begin(), r.data.end());
    });
    EXPECT_EQ(calls, 0) << "the callback never runs inside the request";
    EXPECT_EQ(pendingReadbacks(), 1);
    // Later frames keep writing the texture; the copy holds frame 1's contents.
    while (calls == 0 && frame < 500) {
        // The count goes up before the poll, so a callback reached on the first poll records frame
        // 2, the smallest value accepted below.
        ++frame;
        pollReadbacks();
        f.frame(static_cast<float>(frame));
    }
    ASSERT_EQ(calls, 1);
    EXPECT_GE(completedInFrame, 2);
    EXPECT_EQ(pendingReadbacks(), 0);
    ASSERT_EQ(copy.size(), 64u * 64u * 4u);
    EXPECT_EQ(copy[0], 1.0f);
    // Texel (20, 10) starts at float (10 * 64 + 20) * 4 = 2640; offset 1 holds its x and offset 2
    // its y.
    EXPECT_EQ(copy[(10 * 64 + 20) * 4 + 1], 20.0f);
    EXPECT_EQ(copy[(10 * 64 + 20) * 4 + 2], 10.0f);
    pollReadbacks();
    EXPECT_EQ(calls, 1) << "a callback runs once";
}

TEST_F(GpuTest, ReadbacksInFlightCompleteInRequestOrderEachWithItsFrame)
{
    Fixture f;
    std::vector<float> seen;
    for (int frame = 1; frame <= 40; ++frame) {
        // Polling comes first and the request follows the dispatch, so request n is made while the
        // texture holds stamp n.
        pollReadbacks();
        f.frame(static_cast<float>(frame));
        if (frame <= 5)
            requestReadback(*f.target, 0, 4, [&seen](const Readback& r) { seen.push_back(r.hasError ? -1.0f : r.data[0]); });
    }
    for (int i = 0; i < 100 && pendingReadbacks() > 0; ++i) pollReadbacks();
    EXPECT_EQ(seen, (std::vector<float>{1, 2, 3, 4, 5}));
}

TEST_F(GpuTest, FailedReadbackLogsAndTheConsumerKeepsItsPreviousData)
{
    Fixture f;
    f.frame(7);
    // The consumer: a CPU copy refreshed by each good readback, left alone by a failed one.
    FloatTexture copy(64, 64, 4, "physicsReadback");
    bool failed = false;
    auto consume = [&](const Readback& r) {
        // The error check must come before loadRawData, otherwise a failed readback could disturb
        // the copy that has to survive.
        if (r.hasError) {
            failed = true;
            return;
        }
        copy.loadRawData(r.data);
    };
    requestReadback(*f.target, 0, 4, consume);
    for (int i = 0; i < 500 && pendingReadbacks() > 0; ++i) pollReadbacks();
    ASSERT_EQ(copy.pixel(3, 4), Vec4(7, 3, 4, 1));

    Log::Capture log;
    f.frame(8);
    requestReadback(*f.target, 5, 4, consume);  // no mip 5 on a texture without a chain
    EXPECT_FALSE(failed) << "the error comes through the callback at a poll, not inside the request";
    // One poll is enough here, because a refused request has no GPU copy to wait for.
    pollReadbacks();
    EXPECT_TRUE(failed);
    EXPECT_TRUE(log.containsPart("GPU readback failed: texture 'displacement' mip 5")) << (log.lines().empty() ? "" : log.lines()[0]);
    EXPECT_EQ(copy.pixel(3, 4), Vec4(7, 3, 4, 1));

    // The next request is independent of the failed one.
    requestReadback(*f.target, 0, 4, consume);
    for (int i = 0; i < 500 && pendingReadbacks() > 0; ++i) pollReadbacks();
    EXPECT_EQ(copy.pixel(3, 4), Vec4(8, 3, 4, 1));
}

TEST_F(GpuTest, ThrowingCallbackIsLoggedAndTheQueueGoesOn)
{
    Fixture f;
    f.frame(1);
    Log::Capture log;
    bool secondRan = false;
    // The throwing request is queued first, so the second callback runs only if the exception
    // stays inside the poll.
    requestReadback(*f.target, 0, 4, [](const Readback&) { throw std::runtime_error("consumer broke"); });
    requestReadback(*f.target, 0, 4, [&](const Readback&) { secondRan = true; });
    for (int i = 0; i < 500 && pendingReadbacks() > 0; ++i) pollReadbacks();
    EXPECT_TRUE(secondRan);
    EXPECT_TRUE(log.containsPart("consumer broke"));
}

}
}
