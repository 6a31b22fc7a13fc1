// Ocean benchmark, side by side in one run:
//   1. the inverse 2D FFT of 256 x 256 complex values on the GPU layer, stage path and batched path
//      (a line per invocation or per workgroup, one field, a cascade's four and the three cascades'
//      twelve at once, in a fields buffer or field textures), against FFTW's single-precision 2D
//      inverse of the same data: the median run's time per transform, the ratio to FFTW, the
//      largest relative difference;
//   2. one whole ocean frame (three cascades and the readback request) on each FFT path, and on the
//      batched path at ocean detail low: GPU time by timer queries, CPU time to issue it, compute
//      dispatches per frame, how many frames a readback takes to arrive while frames go on, and the
//      time of each kernel;
//   3. the clipmap: vertices and triangles drawn per frame at the default density and at the
//      density of the game's ocean prefab, with every ring at full density and with the far rings
//      at half, at deck height and from 100 m up, and the renderer's figures for the ocean test scene.
//   ocean_bench [--transforms N] [--frames N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/gpu/compute_shader.h"
#include "engine/gpu/float_texture.h"
#include "engine/gpu/headless_context.h"
#include "engine/gpu/readback.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_quality.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/scene/asset.h"
#include "engine/scene/scene_file.h"
#include "game/ocean/fast_fourier_transform.h"
#include "game/ocean/ocean_geometry.h"
#include "game/ocean/waves_generator.h"
#include "tests/game/ocean/fftw_library.h"

namespace {

using Clock = std::chrono::steady_clock;
using Shader = pel::Asset<pel::gpu::ComputeShader>;
using game::test::Complex;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// CPU time of every thread of the process (llvmpipe's workers do the GPU work): on a busy machine
// the GPU times stretch while this sum stays near what the work takes.
double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// GPU timestamps before and after a stretch of GPU work (llvmpipe's GL_TIME_ELAPSED does not see
// compute work); the result is read once the work is done.
class GpuTimer {
public:
    GpuTimer() { glGenQueries(2, queries_); }
    ~GpuTimer() { glDeleteQueries(2, queries_); }
    GpuTimer(const GpuTimer&) = delete;
    GpuTimer& operator=(const GpuTimer&) = delete;
    void begin() { glQueryCounter(queries_[0], GL_TIMESTAMP); }
    void end() { glQueryCounter(queries_[1], GL_TIMESTAMP); }
    double seconds() const
    {
        GLuint64 start = 0, end = 0;
        glGetQueryObjectui64v(queries_[0], GL_QUERY_RESULT, &start);
        glGetQueryObjectui64v(queries_[1], GL_QUERY_RESULT, &end);
        return end > start ? static_cast<double>(end - start) * 1e-9 : 0.0;
    }

private:
    GLuint queries_[2] = {0, 0};
};

std::shared_ptr<pel::gpu::RenderTexture> complexTexture(int n, const std::vector<Complex>& values)
{
    auto texture = game::FastFourierTransform::CreateRenderTexture(n, pel::gpu::TextureFormat::RG32F, false, "data");
    pel::gpu::FloatTexture source(n, n, 2, "data");
    source.loadRawData({reinterpret_cast<const float*>(values.data()), values.size() * 2});
    pel::gpu::copyTexture(*source.texture(), *texture);
    return texture;
}

std::vector<Complex> readComplex(const pel::gpu::Texture& texture)
{
    std::vector<Complex> values;
    bool done = false;
    pel::gpu::requestReadback(texture, 0, 2, [&](const pel::gpu::Readback& r) {
        done = true;
        values.resize(r.data.size() / 2);
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = {r.data[2 * i], r.data[2 * i + 1]};
    });
    while (!done) pel::gpu::pollReadbacks();
    return values;
}

struct FftTiming {
    double gpu = 0, wall = 0, cpu = 0, difference = 0;
};

// Largest difference from the reference over its largest magnitude.
double relativeDifference(const std::vector<Complex>& values, const std::vector<Complex>& reference)
{
    double difference = 0, magnitude = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        difference = std::max(difference, static_cast<double>(std::abs(values[i] - reference[i])));
        magnitude = std::max(magnitude, static_cast<double>(std::abs(reference[i])));
    }
    return magnitude > 0 ? difference / magnitude : difference;
}

// Times `transforms` runs of `run` (which transforms `fields` fields; `refill` restores their data
// outside the timer) per field, and the largest relative difference of `result` after one run.
template <class Refill, class Run, class Result>
FftTiming timeFft(int fields, int transforms, const std::vector<Complex>& reference, Refill refill, Run run, Result result)
{
    FftTiming timing;
    refill();
    run();
    timing.difference = relativeDifference(result(), reference);
    std::vector<GpuTimer> timers(static_cast<std::size_t>(transforms));
    glFinish();
    Clock::time_point start = Clock::now();
    double cpuStart = processCpuSeconds();
    for (GpuTimer& timer : timers) {
        refill();
        timer.begin();
        run();
        timer.end();
    }
    glFinish();
    timing.wall = seconds(Clock::now() - start) / transforms / fields;
    timing.cpu = (processCpuSeconds() - cpuStart) / transforms / fields;
    // The median run: a busy machine stretches some runs, as it does FFTW's.
    std::vector<double> gpu;
    for (const GpuTimer& timer : timers) gpu.push_back(timer.seconds());
    std::nth_element(gpu.begin(), gpu.begin() + static_cast<std::ptrdiff_t>(gpu.size() / 2), gpu.end());
    timing.gpu = gpu[gpu.size() / 2] / fields;
    return timing;
}

// Inverse transforms of `fields` textures at once through the texture interface.
FftTiming timeTextureFft(game::FastFourierTransform& fft, int fields, const std::shared_ptr<pel::gpu::RenderTexture>& pristine,
                         const std::vector<Complex>& reference, int transforms)
{
    const int n = fft.size();
    std::vector<game::FastFourierTransform::TexturePtr> inputs;
    for (int i = 0; i < fields; ++i)
        inputs.push_back(game::FastFourierTransform::CreateRenderTexture(n, pel::gpu::TextureFormat::RG32F, false, "input"));
    auto buffer = game::FastFourierTransform::CreateRenderTexture(n, pel::gpu::TextureFormat::RG32F, false, "buffer");
    return timeFft(
        fields, transforms, reference, [&] { for (auto& input : inputs) pel::gpu::copyTexture(*pristine, *input); },
        [&] { fft.IFFT2DFields(inputs, buffer, false, false); }, [&] { return readComplex(*inputs.back()); });
}

// Inverse transforms of `fields` fields of a fields buffer, as a wave cascade runs them.
FftTiming timeFieldsFft(game::FastFourierTransform& fft, int fields, const std::vector<Complex>& data,
                        const std::vector<Complex>& reference, int transforms)
{
    const int n = fft.size();
    const int pairs = game::FastFourierTransform::pairsFor(fields);
    auto buffer = game::FastFourierTransform::CreateFieldsBuffer(n, fields, "fields");
    auto pristine = game::FastFourierTransform::CreateFieldsBuffer(n, fields, "pristine");
    // Every field, and the spare half of an odd count, holds the data.
    std::vector<float> raw(static_cast<std::size_t>(pairs) * data.size() * 4);
    for (std::size_t p = 0; p < static_cast<std::size_t>(pairs); ++p)
        for (std::size_t i = 0; i < data.size(); ++i)
            for (std::size_t half = 0; half < 2; ++half) {
                raw[(p * data.size() + i) * 4 + 2 * half] = data[i].real();
                raw[(p * data.size() + i) * 4 + 2 * half + 1] = data[i].imag();
            }
    pristine->setData(std::span<const float>(raw));
    const std::size_t last = static_cast<std::size_t>(fields - 1);
    return timeFft(
        fields, transforms, reference,
        [&] { glCopyNamedBufferSubData(pristine->glName(), buffer->glName(), 0, 0, static_cast<GLsizeiptr>(buffer->sizeBytes())); },
        [&] { fft.IFFT2DFields(buffer, fields, false, false); },
        [&] {
            std::vector<float> all(raw.size());
            glGetNamedBufferSubData(buffer->glName(), 0, static_cast<GLsizeiptr>(all.size() * sizeof(float)), all.data());
            std::vector<Complex> values(data.size());
            const std::size_t start = (last / 2) * data.size() * 4 + 2 * (last % 2);
            for (std::size_t i = 0; i < values.size() && start + 4 * i + 1 < all.size(); ++i)
                values[i] = {all[start + 4 * i], all[start + 4 * i + 1]};
            return values;
        });
}

void fftAgainstFftw(int transforms)
{
    const int n = 256;
    game::test::Fftw fftw;
    if (!fftw.available()) {
        std::printf("FFT: %s\n", game::test::Fftw::missing());
        return;
    }
    std::mt19937 random(5);
    std::normal_distribution<float> normal;
    std::vector<Complex> data(static_cast<std::size_t>(n) * n);
    for (Complex& v : data) v = {normal(random), normal(random)};

    game::FastFourierTransform fft(n, pel::AssetLibrary::load<pel::gpu::ComputeShader>("shaders/ocean/fft.glsl").shared());
    auto pristine = complexTexture(n, data);
    std::vector<Complex> reference = fftw.transform(n, data, FFTW_BACKWARD);
    double fftwTime = fftw.secondsPerTransform(n, data, FFTW_BACKWARD, transforms * 10);

    std::printf("FFT: inverse 2D, %d x %d complex floats, %d runs each (FFTW %d); the median run's time per transform, GPU times by timer query\n",
                n, n, transforms, transforms * 10);
    auto row = [&](const std::string& label, const FftTiming& t) {
        std::printf("  %-62s %7.3f ms (%.3f ms wall, %.3f ms CPU of all threads)  %5.1f x FFTW  difference %.1e\n", label.c_str(),
                    t.gpu * 1e3, t.wall * 1e3, t.cpu * 1e3, t.gpu / fftwTime, t.difference);
    };
    using Lines = game::FastFourierTransform::Lines;
    fft.path = game::FastFourierTransform::Path::Stages;
    row("stage path, texture (16 stage dispatches)", timeTextureFft(fft, 1, pristine, reference, transforms));
    fft.path = game::FastFourierTransform::Path::Batched;
    fft.lines = Lines::PerInvocation;
    row("batched, a line per invocation, one field (half a pair)", timeFieldsFft(fft, 1, data, reference, transforms));
    row("batched, a line per invocation, one cascade's four fields", timeFieldsFft(fft, 4, data, reference, transforms));
    row("batched, a line per invocation, three cascades' twelve fields (the game's)", timeFieldsFft(fft, 12, data, reference, transforms));
    row("batched, a line per invocation, one texture (copied in and out)", timeTextureFft(fft, 1, pristine, reference, transforms));
    fft.lines = Lines::PerWorkgroup;
    for (int radix : {16, 4}) {
        fft.radix = radix;
        row("batched, a line per workgroup, radix " + std::to_string(radix) + ", four fields in two pairs",
            timeFieldsFft(fft, 4, data, reference, transforms));
    }
    std::printf("  %-62s %7.3f ms\n", "FFTW fftwf, measured plan, one thread", fftwTime * 1e3);
    std::printf("  (each batched transform is 2 dispatches; difference: largest difference / largest FFTW magnitude)\n");
}

struct DispatchCount {
    int count = 0;
    void watch(pel::gpu::ComputeShader& shader)
    {
        shader.onDispatch = [this](int, int, int, int) { ++count; };
    }
};

// Where an ocean frame's time goes, kernel by kernel: each dispatch first waits for all work before
// it, so the time up to the next dispatch is the kernel's own, with the mip chains and the copies
// issued after it (timed alone below).
void profileFrame(game::WavesGenerator& generator, pel::Scene& scene, int frames)
{
    std::vector<std::pair<std::string, double>> spent;
    std::string running;
    Clock::time_point last{};
    auto account = [&](const std::string& next) {
        glFinish();
        Clock::time_point now = Clock::now();
        if (!running.empty()) {
            auto it = std::find_if(spent.begin(), spent.end(), [&](const auto& entry) { return entry.first == running; });
            if (it == spent.end()) it = spent.insert(spent.end(), {running, 0.0});
            it->second += seconds(now - last);
        }
        running = next;
        last = now;
    };
    std::vector<pel::gpu::ComputeShader*> shaders = {generator.fftShader.get(), generator.initialSpectrumShader.get(),
                                                     generator.timeDependentSpectrumShader.get(), generator.texturesMergerShader.get()};
    for (pel::gpu::ComputeShader* shader : shaders)
        shader->onDispatch = [&account, shader](int kernel, int, int, int) { account(shader->kernelName(kernel)); };
    for (int i = 0; i < frames; ++i) {
        pel::Time::beginFrame(1.0f / 60.0f);
        pel::gpu::pollReadbacks();
        scene.update();
        account("");
        scene.endFrame();
    }
    for (pel::gpu::ComputeShader* shader : shaders) shader->onDispatch = nullptr;

    // For comparison: the driver's own mip generation of the same nine chains.
    double mips = 0, readback = 0;
    const int repeats = std::max(1, frames / 4);
    for (int i = 0; i < repeats; ++i) {
        glFinish();
        Clock::time_point start = Clock::now();
        for (const auto& cascade : {generator.cascade0, generator.cascade1, generator.cascade2})
            for (const auto& texture : {cascade->Displacement(), cascade->Derivatives(), cascade->Turbulence()}) texture->generateMips();
        glFinish();
        Clock::time_point middle = Clock::now();
        pel::gpu::requestReadback(*generator.cascade0->Displacement(), 0, 4, [](const pel::gpu::Readback&) {});
        glFinish();
        mips += seconds(middle - start);
        readback += seconds(Clock::now() - middle);
    }
    std::printf("  per kernel, each dispatch waiting for the one before (ms per frame, three cascades):\n");
    for (const auto& [kernel, time] : spent) std::printf("    %-34s %8.2f ms\n", kernel.c_str(), 1e3 * time / frames);
    std::printf("    %-34s %8.2f ms (part of the last kernel)\n", "readback request", 1e3 * readback / repeats);
    std::printf("  (glGenerateMipmap of the nine chains instead of the mip kernels: %.2f ms)\n", 1e3 * mips / repeats);
}

void oceanFrame(int frames, bool batched, pel::DetailLevel detail = pel::DetailLevel::High)
{
    pel::setGraphicsQuality(pel::GraphicsQuality::preset(detail));
    pel::Scene scene("ocean bench");
    pel::Scene::setActive(&scene);
    pel::Time::reset();
    auto& generator = scene.createObject("Ocean").addComponent<game::WavesGenerator>();
    for (const char* name : {"Calm", "Medium", "MedHigh", "High"})
        generator.wavesSettingsArray.push_back(pel::AssetLibrary::load<game::WavesSettings>(std::string("data/waves/") + name + ".json"));
    generator.wavesSettings = generator.wavesSettingsArray[3];
    generator.fftShader = pel::AssetLibrary::load<pel::gpu::ComputeShader>("shaders/ocean/fft.glsl");
    generator.initialSpectrumShader = pel::AssetLibrary::load<pel::gpu::ComputeShader>("shaders/ocean/initial_spectrum.glsl");
    generator.timeDependentSpectrumShader = pel::AssetLibrary::load<pel::gpu::ComputeShader>("shaders/ocean/time_dependent_spectrum.glsl");
    generator.texturesMergerShader = pel::AssetLibrary::load<pel::gpu::ComputeShader>("shaders/ocean/textures_merger.glsl");
    generator.batchedFFT = batched;
    scene.begin();
    generator.SetWaveSettings(3);

    DispatchCount dispatches;
    for (auto* shader : {generator.fftShader.get(), generator.initialSpectrumShader.get(), generator.timeDependentSpectrumShader.get(),
                         generator.texturesMergerShader.get()})
        dispatches.watch(*shader);

    auto frame = [&] {
        pel::Time::beginFrame(1.0f / 60.0f);
        pel::gpu::pollReadbacks();
        scene.runStarts();
        scene.update();
        scene.lateUpdate();
        scene.endFrame();
    };
    for (int i = 0; i < 10; ++i) frame();
    glFinish();

    // Frames between a readback's request and its arrival, seen through the queue's length.
    std::vector<GpuTimer> timers(static_cast<std::size_t>(frames));
    double issue = 0, worstIssue = 0, poll = 0, worstPoll = 0;
    int pendingMax = 0;
    dispatches.count = 0;
    double cpuStart = processCpuSeconds();
    for (int i = 0; i < frames; ++i) {
        pel::Time::beginFrame(1.0f / 60.0f);
        Clock::time_point polled = Clock::now();
        pel::gpu::pollReadbacks();
        double pollTime = seconds(Clock::now() - polled);
        poll += pollTime;
        worstPoll = std::max(worstPoll, pollTime);
        timers[static_cast<std::size_t>(i)].begin();
        Clock::time_point start = Clock::now();
        scene.update();
        double spent = seconds(Clock::now() - start);
        timers[static_cast<std::size_t>(i)].end();
        issue += spent;
        worstIssue = std::max(worstIssue, spent);
        pendingMax = std::max(pendingMax, pel::gpu::pendingReadbacks());
        scene.endFrame();
    }
    glFinish();
    double cpuTime = processCpuSeconds() - cpuStart;
    double gpuTime = 0;
    for (const GpuTimer& timer : timers) gpuTime += timer.seconds();

    std::printf("Ocean frame: N = 256 (the short cascades %d), three cascades, High preset, %s FFT path, ocean detail %s, %d frames\n",
                generator.shortCascadeSize(), batched ? "batched" : "stage", pel::detailLevelName(detail), frames);
    std::printf("  GPU time per frame (timer query)   %8.2f ms\n", 1e3 * gpuTime / frames);
    std::printf("  CPU time to issue it               %8.2f ms (worst %.2f ms)\n", 1e3 * issue / frames, 1e3 * worstIssue);
    std::printf("  CPU time of all threads per frame  %8.2f ms (%s LP_NUM_THREADS)\n", 1e3 * cpuTime / frames,
                std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "default");
    if (batched)
        std::printf("  compute dispatches per frame       %8.1f (3 x (amplitudes, merge with mips, mips) + rows and columns for each grid size = %d)\n",
                    static_cast<double>(dispatches.count) / frames, generator.shortCascadeSize() == generator.size ? 11 : 13);
    else
        std::printf("  compute dispatches per frame       %8.1f (3 x (1 + 4 x (copy out, 16 stages, sign pass, copy back) + 2) = 237)\n",
                    static_cast<double>(dispatches.count) / frames);
    std::printf("  readbacks in flight at most        %8d (one requested per frame, each arriving at a later frame's poll)\n",
                pendingMax);
    std::printf("  poll that takes the arrived copies %8.3f ms per frame (worst %.3f ms): no frame waits for the GPU\n",
                1e3 * poll / frames, 1e3 * worstPoll);
    profileFrame(generator, scene, frames);
    scene.endFrame();
    pel::setGraphicsQuality(pel::GraphicsQuality::preset(pel::DetailLevel::High));
    pel::Scene::setActive(nullptr);
}

void clipmapCounts()
{
    std::printf("Clipmap: pieces drawn per frame (lengthScale 10, 8 levels, skirt 50)\n");
    for (int density : {30, 16}) {
        for (bool half : {false, true}) {
            for (float height : {8.0f, 100.0f}) {
                pel::Scene scene("clipmap bench");
                pel::Scene::setActive(&scene);
                pel::GameObject& viewer = scene.createObject("Viewer");
                viewer.transform().setPosition({0, height, 0});
                auto& geometry = scene.createObject("Ocean").addComponent<game::OceanGeometry>();
                geometry.viewer = &viewer;
                geometry.vertexDensity = density;
                geometry.halfDensityFarLevels = half;
                geometry.oceanMaterial = pel::AssetLibrary::load<pel::Material>("materials/ocean.json");
                scene.begin();
                pel::Time::beginFrame(1.0f / 60.0f);
                scene.runStarts();
                scene.lateUpdate();
                scene.endFrame();
                std::printf("  vertexDensity %2d%s, %s, viewer at %5.0f m: %d levels, %8lld vertices, %8lld triangles\n", density,
                            density == 30 ? " (default)" : " (prefab) ", half ? "far rings at half density" : "every ring at full density",
                            height, game::clipmap::ActiveLodlevels(height, 10, 8), geometry.drawnVertices(), geometry.drawnTriangles());
                pel::Scene::setActive(nullptr);
            }
        }
    }
}

void renderTestScene(int frames)
{
    auto scene = pel::loadSceneFile("ocean_test");
    pel::Scene::setActive(scene.get());
    pel::Time::reset();
    scene->begin();
    pel::RenderTarget target(1280, 720);
    pel::Renderer renderer;
    auto frame = [&] {
        pel::Time::beginFrame(1.0f / 60.0f);
        pel::gpu::pollReadbacks();
        scene->runStarts();
        scene->update();
        scene->lateUpdate();
        renderer.render(*scene, target);
        scene->endFrame();
    };
    for (int i = 0; i < 5; ++i) frame();
    glFinish();
    Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) frame();
    glFinish();
    double perFrame = seconds(Clock::now() - start) / frames;
    std::printf("Ocean test scene rendered at 1280 x 720 (prefab density, deck height, simulation included):\n");
    std::printf("  %.1f ms per frame, %d draw calls, %lld triangles\n", 1e3 * perFrame, renderer.stats().drawCalls,
                renderer.stats().triangles);
    pel::Scene::setActive(nullptr);
}

}

int main(int argc, char** argv)
{
    int transforms = 50, frames = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--transforms")) transforms = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--frames")) frames = std::max(1, std::atoi(argv[i + 1]));
    }
    pel::gpu::HeadlessContext::shared();
    std::printf("ocean_bench on %s\n\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    fftAgainstFftw(transforms);
    std::printf("\n");
    oceanFrame(frames, false);
    std::printf("\n");
    oceanFrame(frames, true);
    std::printf("\n");
    oceanFrame(frames, true, pel::DetailLevel::Low);
    std::printf("\n");
    clipmapCounts();
    std::printf("\n");
    renderTestScene(frames / 2);
    return 0;
}
