// Shared set-up of the GPU tests: the process-wide headless context (llvmpipe through EGL in CI)
// and a readback helper that runs frames until the copy arrives.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/gpu/headless_context.h"
#include "engine/gpu/readback.h"
#include "engine/gpu/texture.h"

namespace pel::gpu::test {

class GpuTest : public ::testing::Test {
protected:
    void SetUp() override { HeadlessContext::shared(); }
};

struct ReadResult {
    bool hasError = true;
    int width = 0, height = 0;
    int frames = 0;  // frames run before the callback came
    std::vector<float> data;
};

// Requests a readback and polls once per frame (at most maxFrames) until its callback has run.
inline ReadResult readBack(const Texture& texture, int mip = 0, int channels = 4, int maxFrames = 1000)
{
    std::optional<ReadResult> got;
    requestReadback(texture, mip, channels, [&](const Readback& r) {
        ReadResult out;
        out.hasError = r.hasError;
        out.width = r.width;
        out.height = r.height;
        out.data.assign(r.data.begin(), r.data.end());
        got = std::move(out);
    });
    int frames = 0;
    while (!got && frames < maxFrames) {
        ++frames;
        pollReadbacks();
    }
    if (!got) {
        ADD_FAILURE() << "readback of '" << texture.name() << "' never completed";
        return {};
    }
    got->frames = frames;
    return *got;
}

}
