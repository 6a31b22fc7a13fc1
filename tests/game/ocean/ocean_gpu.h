// Test support for the ocean's GPU code: its shaders from the source tree, and complex textures
// filled from and read back to the CPU.
#pragma once

#include <chrono>
#include <complex>
#include <thread>
#include <string>
#include <vector>

#include "engine/gpu/compute_shader.h"
#include "engine/gpu/float_texture.h"
#include "engine/gpu/texture.h"
#include "engine/gpu/gpu_test.h"
#include "engine/gpu/readback.h"
#include "fftw_library.h"

namespace game::test {


inline std::string oceanShaderPath(const std::string& file)
{
    return std::string(PELAGORA_TEST_DIR) + "/../game/ocean/shaders/" + file;
}

inline std::shared_ptr<pel::gpu::ComputeShader> oceanShader(const std::string& file)
{
    return pel::gpu::ComputeShader::fromFile(file, oceanShaderPath(file));
}

// An N x N RG32F storage texture holding values (rows from y = 0).
inline std::shared_ptr<pel::gpu::RenderTexture> complexTexture(int n, const std::vector<Complex>& values, const char* name)
{
    auto texture = pel::gpu::createStorageTexture(n, pel::gpu::TextureFormat::RG32F, false, name);
    pel::gpu::FloatTexture source(n, n, 2, name);
    std::vector<float> raw(values.size() * 2);
    for (std::size_t i = 0; i < values.size(); ++i) {
        raw[2 * i] = values[i].real();
        raw[2 * i + 1] = values[i].imag();
    }
    source.loadRawData(raw);
    pel::gpu::copyTexture(*source.texture(), *texture);
    return texture;
}

// Reads a texture back, polling once a millisecond for up to ten seconds (llvmpipe is slow with
// much work queued).
inline std::vector<float> readTexture(const pel::gpu::Texture& texture, int channels = 4)
{
    std::vector<float> data;
    bool done = false;
    pel::gpu::requestReadback(texture, 0, channels, [&](const pel::gpu::Readback& r) {
        done = true;
        if (!r.hasError) data.assign(r.data.begin(), r.data.end());
    });
    for (int i = 0; i < 10000 && !done; ++i) {
        pel::gpu::pollReadbacks();
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!done) ADD_FAILURE() << "readback of '" << texture.name() << "' never completed";
    return data;
}

inline std::vector<Complex> readComplex(const pel::gpu::Texture& texture)
{
    auto data = readTexture(texture, 2);
    std::vector<Complex> values(data.size() / 2);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = {data[2 * i], data[2 * i + 1]};
    return values;
}

// Largest difference over the largest magnitude of the reference.
inline double relativeDifference(const std::vector<Complex>& a, const std::vector<Complex>& reference)
{
    double difference = 0, magnitude = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference = std::max(difference, static_cast<double>(std::abs(a[i] - reference[i])));
        magnitude = std::max(magnitude, static_cast<double>(std::abs(reference[i])));
    }
    return magnitude > 0 ? difference / magnitude : difference;
}

}
