// The GPU FFT: against FFTW on random data, forward then inverse, a spectral delta becoming a plane
// wave, and the pass sequence (PingPong, Step, dispatch counts and sizes, where the result lands);
// the batched path (a line per invocation and a line per workgroup in shared memory) against FFTW and the stage path, several
// fields at once in textures or in a fields buffer on either path, and its fallback.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/gpu/gl.h"
#include "engine/gpu/gpu_error.h"
#include "game/ocean/fast_fourier_transform.h"
#include "ocean_gpu.h"

namespace game {
namespace {

using pel::gpu::test::GpuTest;
using test::Complex;

// Values are in row order, the layout the FFTW reference takes, so one vector can feed both sides
// of a comparison. A fixed seed gives the same data on each run, and tests that need independent
// fields pass different seeds.
std::vector<Complex> randomComplex(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<float> normal;
    std::vector<Complex> values(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    // Braces evaluate left to right, so the real part takes the first draw and the imaginary part
    // the second. A plain function call would leave that order open.
    for (Complex& v : values) v = {normal(random), normal(random)};
    return values;
}

using OceanFft = GpuTest;

TEST_F(OceanFft, InverseMatchesFftwOnRandomData)
{
    test::Fftw fftw;
    // A machine without FFTW fails here rather than skipping, since the comparisons below would
    // have no reference.
    ASSERT_TRUE(fftw.available()) << test::Fftw::missing();
    const int n = 256;
    FastFourierTransform fft(n, test::oceanShader("fft.glsl"));
    auto data = randomComplex(n, 7);
    auto input = test::complexTexture(n, data, "input");
    auto buffer = FastFourierTransform::CreateRenderTexture(n, pel::gpu::TextureFormat::RG32F, false);
    // The three flags ask for the result in input, no normalisation and no sign pass. That matches
    // FFTW's own unnormalised output with zero frequency at index 0, so the two can be compared
    // directly.
    fft.IFFT2D(input, buffer, true, false, false);
    EXPECT_LT(test::relativeDifference(test::readComplex(*input), fftw.transform(n, data, FFTW_BACKWARD)), 1e-4);
}

TEST_F(OceanFft, ForwardThenScaledInverseReturnsTheInput)
{
    test::Fftw fftw;
    ASSERT_TRUE(fftw.available()) << test::Fftw::missing();
    const int n = 32;
    FastFourierTransform fft(n, test::oceanShader("fft.glsl"));
    auto data = randomComplex(n, 11);
    auto input = test::complexTexture(n, data, "input");
    auto buffer = FastFourierTransform::CreateRenderTexture(n, pel::gpu::TextureFormat::RG32F, false);

    fft.FFT2D(input, buffer, false);
    EXPECT_LT(test::relativeDifference(test::readComplex(*buffer), fftw.transform(n, data, FFTW_FORWARD)), 1e-5)
        << "the forward transform lands in buffer when outputToInput is false";

    // The roles swap: buffer now holds the spectrum and is the source, input is the work texture,
    // and the result goes back to buffer. Scaling is needed because neither direction normalises
    // by itself; a round trip at n = 32 would otherwise return the data times 32 x 32 = 1024.
    fft.IFFT2D(buffer, input, true, true, false);
    EXPECT_LT(test::relativeDifference(test::readComplex(*buffer), data), 1e-5);
}

TEST_F(OceanFft, SpectralDeltaBecomesAPlaneWaveAlongItsWaveVector)
{
    const int n = 32;
    FastFourierTransform fft(n, test::oceanShader("fft.glsl"));
    // Zero frequency sits at texel (N/2, N/2): this is k = (3, 0) x 2 pi / L, three waves across the tile.
    std::vector<Complex> spectrum(static_cast<std::size_t>(n * n));
    // Row 16, column 16 + 3 = 19, so index 16 * 32 + 19 = 531. The bare inverse of that delta is
    // exp(2 pi i (19 x + 16 y) / 32), which is the wanted wave times (-1)^(x + y).
    spectrum[static_cast<std::size_t>((n / 2) * n + n / 2 + 3)] = 1;
    auto input = test::complexTexture(n, spectrum, "spectrum");
    auto buffer = FastFourierTransform::CreateRenderTexture(n, pel::gpu::TextureFormat::RG32F, false);
    // The last flag asks for the sign pass, which cancels the (-1)^(x + y) left by the centred
    // spectrum. Without it neighbouring texels would alternate in sign.
    fft.IFFT2D(input, buffer, true, false, true);
    auto field = test::readComplex(*input);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The phase does not depend on y, so the rows must be equal. At x = 8 it is 2 pi * 3 *
            // 8 / 32 = 1.5 pi, and the expected value is -i.
            double phase = 2 * M_PI * 3 * x / n;
            Complex expected(static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase)));
            // An assertion rather than an expectation, so a broken transform reports its first
            // wrong texel and not up to 1024 of them.
            ASSERT_LT(std::abs(field[static_cast<std::size_t>(y * n + x)] - expected), 1e-5f) << "texel " << x << ", " << y;
        }
}

struct DispatchRecord {
    std::string kernel;
    int groupsX, groupsY, step, pingPong;
};

// Records every dispatch of the shader with the values it ran with.
std::vector<DispatchRecord>& record(pel::gpu::ComputeShader& shader, std::vector<DispatchRecord>& log)
{
    // The hook reads Step and PingPong back from the shader when it is called, so later changes to
    // them don't alter entries already logged. It holds references to shader and log, and both
    // must outlive the last dispatch. The z group count is dropped.
    shader.onDispatch = [&shader, &log](int kernel, int x, int y, int) {
        log.push_back({shader.kernelName(kernel), x, y, shader.getInt("Step"), shader.getInt("PingPong")});
    };
    return log;
}

TEST_F(OceanFft, PassSequenceForN256)
{
    auto shader = test::oceanShader("fft.glsl");
    std::vector<DispatchRecord> log;
    // Hooked up before the transform is constructed, because the constructor itself dispatches the
    // precomputation that is checked first.
    record(*shader, log);
    FastFourierTransform fft(256, shader);
    EXPECT_EQ(fft.logSize(), 8);
    // The table has a column for each of the log2(256) = 8 stages and a row for each of the 256
    // positions on a line.
    EXPECT_EQ(fft.precomputedData()->width(), 8);
    EXPECT_EQ(fft.precomputedData()->height(), 256);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kernel, "PrecomputeTwiddleFactorsAndInputIndices");
    EXPECT_EQ(log[0].groupsX, 8);
    EXPECT_EQ(log[0].groupsY, 16);

    auto input = FastFourierTransform::CreateRenderTexture(256, pel::gpu::TextureFormat::RG32F, false);
    auto buffer = FastFourierTransform::CreateRenderTexture(256, pel::gpu::TextureFormat::RG32F, false);
    // Drops the precomputation's entry so that the indices below count from the first stage.
    log.clear();
    fft.IFFT2D(input, buffer, true, false, true);
    // 8 horizontal stages, 8 vertical ones and the sign pass. The path is left at its default
    // here, so these counts also require the default to be the stage path.
    ASSERT_EQ(log.size(), 17u);
    for (int i = 0; i < 16; ++i) {
        const DispatchRecord& d = log[static_cast<std::size_t>(i)];
        EXPECT_EQ(d.kernel, i < 8 ? "HorizontalStepInverseFFT" : "VerticalStepInverseFFT") << i;
        // Step restarts for the columns while PingPong carries on alternating; as 8 is even, both
        // begin a direction at the same values. For example i = 11 is a vertical pass with Step 3
        // and PingPong 0.
        EXPECT_EQ(d.step, i % 8) << i;
        EXPECT_EQ(d.pingPong, i % 2 == 0 ? 1 : 0) << i;
        EXPECT_EQ(d.groupsX, 32);
        EXPECT_EQ(d.groupsY, 32);
    }
    EXPECT_EQ(log[16].kernel, "Permute");

    log.clear();
    fft.IFFT2D(input, buffer, true, false, false);
    EXPECT_EQ(log.size(), 16u);
    log.clear();
    // Asking for the result in buffer adds no dispatch: 16 stages, then the sign pass, then the
    // scaling, in that order.
    fft.IFFT2D(input, buffer, false, true, true);
    ASSERT_EQ(log.size(), 18u);
    EXPECT_EQ(log[16].kernel, "Permute");
    EXPECT_EQ(log[17].kernel, "Scale");
    log.clear();
    // The forward transform runs the stages alone, with no sign or scaling pass after them.
    fft.FFT2D(input, buffer, true);
    ASSERT_EQ(log.size(), 16u);
    EXPECT_EQ(log[0].kernel, "HorizontalStepFFT");
    EXPECT_EQ(log[15].kernel, "VerticalStepFFT");
}

// Makes a new two-channel float texture on each call, so transforms under comparison never share a
// work texture. Callers keep the pointer only when the result is to land there.
std::shared_ptr<pel::gpu::RenderTexture> scratch(int n)
{
    return FastFourierTransform::CreateRenderTexture(n, pel::gpu::TextureFormat::RG32F, false);
}

TEST_F(OceanFft, BatchedPathMatchesFftwAndTheStagePath)
{
    test::Fftw fftw;
    ASSERT_TRUE(fftw.available()) << test::Fftw::missing();
    auto shader = test::oceanShader("fft.glsl");
    // A line per invocation: 16 = 4 x 4, 64 = 8 x 8, 128 = 16 x 8, 256 = 16 x 16 (1024 has no such kernel).
    // In shared memory, radix 16: 64 = 16 x 4, 256 = 16 x 16, 1024 = 16 x 16 x 4, 32 = 16 x 2;
    // radix 4: 4^3, 4^4, 4^5, 4 x 4 x 2.
    struct Kernels {
        FastFourierTransform::Lines lines;
        int radix;
    };
    const Kernels kernels[] = {{FastFourierTransform::Lines::PerInvocation, 16},
                               {FastFourierTransform::Lines::PerWorkgroup, 16},
                               {FastFourierTransform::Lines::PerWorkgroup, 4}};
    for (int n : {16, 32, 64, 128, 256, 1024}) {
        FastFourierTransform fft(n, shader);
        auto data = randomComplex(n, static_cast<unsigned>(n));
        for (bool inverse : {false, true}) {
            // Uploads the data afresh for each run because the transform overwrites its input. It
            // captures fft by reference, so path, lines and radix count as they stand at the call,
            // not as they stood here.
            auto transform = [&] {
                auto input = test::complexTexture(n, data, "input");
                if (inverse)
                    fft.IFFT2D(input, scratch(n), true, false, false);
                else
                    fft.FFT2D(input, scratch(n), true);
                return test::readComplex(*input);
            };
            fft.path = FastFourierTransform::Path::Stages;
            std::vector<Complex> stages = transform();
            std::vector<Complex> reference = fftw.transform(n, data, inverse ? FFTW_BACKWARD : FFTW_FORWARD);
            fft.path = FastFourierTransform::Path::Batched;
            for (const Kernels& k : kernels) {
                fft.lines = k.lines;
                fft.radix = k.radix;
                // The label asks perInvocation() instead of repeating k.lines, so that a size
                // without a kernel for a line per invocation is reported under its radix.
                SCOPED_TRACE("N = " + std::to_string(n) + (fft.perInvocation() ? ", a line per invocation" : ", radix " + std::to_string(k.radix)) +
                             (inverse ? ", inverse" : ", forward"));
                std::vector<Complex> batched = transform();
                // FFTW catches an error that both GPU paths share; the stage result below shows
                // whether the two paths agree with each other.
                EXPECT_LT(test::relativeDifference(batched, reference), 1e-4);
                EXPECT_LT(test::relativeDifference(batched, stages), 1e-4);
            }
        }
    }
}

TEST_F(OceanFft, BatchedFieldsTakeTwoDispatchesAndMatchOneByOneStageTransforms)
{
    const int n = 64;
    auto shader = test::oceanShader("fft.glsl");
    FastFourierTransform fft(n, shader);
    std::vector<std::vector<Complex>> data;
    for (unsigned seed = 0; seed < 3; ++seed) data.push_back(randomComplex(n, 20 + seed));

    // Sign pass and normalisation folded into the column store, against the stage path's own passes.
    for (bool scale : {false, true}) {
        SCOPED_TRACE(scale ? "scaled" : "unscaled");
        std::vector<FastFourierTransform::TexturePtr> stageFields;
        // Each path gets its own textures, since the fields are transformed in place and a second
        // run would start from the first one's output.
        for (const auto& values : data) stageFields.push_back(test::complexTexture(n, values, "stage"));
        fft.path = FastFourierTransform::Path::Stages;
        fft.IFFT2DFields(stageFields, scratch(n), scale, true);
        fft.path = FastFourierTransform::Path::Batched;
        for (auto lines : {FastFourierTransform::Lines::PerInvocation, FastFourierTransform::Lines::PerWorkgroup}) {
            fft.lines = lines;
            SCOPED_TRACE(fft.perInvocation() ? "a line per invocation" : "a line per workgroup");
            std::vector<FastFourierTransform::TexturePtr> batchedFields;
            for (const auto& values : data) batchedFields.push_back(test::complexTexture(n, values, "batched"));
            int dispatches = 0;
            // Set only after the stage transform, so its many passes are not counted.
            shader->onDispatch = [&](int kernel, int x, int y, int z) {
                // Besides them only the copies of each field into the fields buffer and back.
                if (shader->kernelName(kernel).find("FFT") == std::string::npos) return;
                ++dispatches;
                // With n = 64 this is 64 / 8 = 8 groups for a line per invocation, and 64 groups
                // for a line per workgroup.
                EXPECT_EQ(x, fft.perInvocation() ? n / 8 : n) << "a group of 8 lines, one per invocation, or a group per line";
                EXPECT_EQ(y, 1);
                EXPECT_EQ(z, 2) << "three fields are two pairs";
            };
            fft.IFFT2DFields(batchedFields, scratch(n), scale, true);
            // The hook refers to the local dispatches, which dies with this iteration, and the
            // next stage transform uses the same shader. It must be gone before either happens.
            shader->onDispatch = nullptr;
            // Rows and columns take one dispatch each, however many fields there are: the pairs
            // are spread over z instead of over further dispatches.
            EXPECT_EQ(dispatches, 2);
            for (std::size_t i = 0; i < data.size(); ++i)
                EXPECT_LT(test::relativeDifference(test::readComplex(*batchedFields[i]), test::readComplex(*stageFields[i])), 1e-4)
                    << "field " << i;
        }
    }

    // Five pointers to one texture are enough, because the number of fields alone must make the
    // call throw.
    std::vector<FastFourierTransform::TexturePtr> tooMany(5, scratch(n));
    EXPECT_THROW(fft.IFFT2DFields(tooMany, scratch(n), false, true), pel::gpu::GpuError);
}

// Four fields in a fields buffer: filled from and read back to the CPU.
FastFourierTransform::BufferPtr fieldsBuffer(int n, const std::vector<std::vector<Complex>>& fields)
{
    auto buffer = FastFourierTransform::CreateFieldsBuffer(n, 4, "fields");
    std::vector<float> raw(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 8);
    for (std::size_t f = 0; f < 4; ++f)
        for (std::size_t i = 0; i < fields[f].size(); ++i) {
            // Pairs lie one after the other, and each point of a pair is four floats: the even
            // field's complex value, then the odd field's. With n = 64, value 5 of field 3 starts
            // at ((1 * 4096 + 5) * 4) + 2 = 16406.
            const std::size_t at = ((f / 2) * fields[f].size() + i) * 4 + 2 * (f % 2);
            raw[at] = fields[f][i].real();
            raw[at + 1] = fields[f][i].imag();
        }
    buffer->setData(std::span<const float>(raw));
    return buffer;
}

// The inverse of fieldsBuffer, with the same index formula, so the two must change together. It
// reads room for four fields whatever the buffer was made for; a smaller buffer makes the GL call
// fail.
std::vector<std::vector<Complex>> readFields(const pel::gpu::ComputeBuffer& buffer, int n)
{
    const std::size_t points = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    std::vector<float> raw(8 * points);
    glGetNamedBufferSubData(buffer.glName(), 0, static_cast<GLsizeiptr>(raw.size() * sizeof(float)), raw.data());
    std::vector<std::vector<Complex>> fields(4, std::vector<Complex>(points));
    for (std::size_t f = 0; f < 4; ++f)
        for (std::size_t i = 0; i < points; ++i) {
            const std::size_t at = ((f / 2) * points + i) * 4 + 2 * (f % 2);
            fields[f][i] = {raw[at], raw[at + 1]};
        }
    return fields;
}

TEST_F(OceanFft, FieldsBufferTransformsInPlaceOnEitherPath)
{
    const int n = 64;
    FastFourierTransform fft(n, test::oceanShader("fft.glsl"));
    std::vector<std::vector<Complex>> values;
    std::vector<FastFourierTransform::TexturePtr> textures;
    for (unsigned i = 0; i < 4; ++i) {
        values.push_back(randomComplex(n, 40 + i));
        textures.push_back(test::complexTexture(n, values.back(), "texture"));
    }
    fft.path = FastFourierTransform::Path::Stages;
    // The reference for the cases below: the four fields transformed once as textures on the stage
    // path, scaled and with the sign pass.
    fft.IFFT2DFields(textures, scratch(n), true, true);

    // Fields 0 to count - 1 from pair `first` on, as cascades sharing a buffer ask for theirs.
    struct Case {
        // The units differ: first counts pairs, count counts single fields. Case{1, 2} therefore
        // means fields 2 and 3.
        int first, count;
    };
    for (auto path : {FastFourierTransform::Path::Stages, FastFourierTransform::Path::Batched})
        for (Case c : {Case{0, 2}, Case{0, 3}, Case{1, 2}}) {
            fft.path = path;
            SCOPED_TRACE(std::string(fft.batches() ? "batched, " : "stages, ") + std::to_string(c.count) + " fields from pair " +
                         std::to_string(c.first));
            // Refilled for each case, since the transform works in place and the untouched pairs
            // are compared with the original values.
            auto buffer = fieldsBuffer(n, values);
            fft.IFFT2DFields(buffer, c.count, true, true, c.first);
            auto fields = readFields(*buffer, n);
            for (std::size_t i = 0; i < 4; ++i) {
                // Only the pairs asked for change (an odd count's partner may, on the batched path).
                const int asked = static_cast<int>(i) - 2 * c.first;
                // asked is the field's position within the request. With first = 1, field 2
                // becomes 0 and is checked as transformed, while field 1 becomes -1 and must be
                // unchanged.
                if (asked >= 0 && asked < c.count) {
                    EXPECT_LT(test::relativeDifference(fields[i], test::readComplex(*textures[i])), 1e-4) << "field " << i;
                } else if (asked < 0 || asked >= 2 * FastFourierTransform::pairsFor(c.count)) {
                    // Exact equality, since values nobody wrote must come back bit for bit. With
                    // three fields from pair 0, field 3 gets neither check: 3 is not below the
                    // count, nor at or past 2 * 2 = 4.
                    EXPECT_EQ(fields[i], values[i]) << "field " << i;
                }
            }
        }

    auto small = FastFourierTransform::CreateFieldsBuffer(n, 2, "small");
    EXPECT_THROW(fft.IFFT2DFields(small, 3, false, true), pel::gpu::GpuError) << "three fields do not fit in a buffer for two";
    // Three fields need two pairs, and starting at pair 1 they would end after pair 3 of a buffer
    // that holds two.
    EXPECT_THROW(fft.IFFT2DFields(FastFourierTransform::CreateFieldsBuffer(n, 4), 3, false, true, 1), pel::gpu::GpuError)
        << "three fields from the second pair run past a buffer for four";
    // The size in bytes equals that of a buffer for four fields (n * n * 4 * 8), so only the
    // element size can be the reason for refusal.
    auto complexElements = pel::gpu::ComputeBuffer::create(n * n * 4, static_cast<int>(sizeof(Complex)), "complex");
    EXPECT_THROW(fft.IFFT2DFields(complexElements, 2, false, true), pel::gpu::GpuError) << "elements of one complex value are no pairs";
}

TEST_F(OceanFft, BatchedPathLeavesTheResultWhereAskedAndFallsBackForLongLines)
{
    test::Fftw fftw;
    ASSERT_TRUE(fftw.available()) << test::Fftw::missing();
    const int n = 64;
    FastFourierTransform fft(n, test::oceanShader("fft.glsl"));
    fft.path = FastFourierTransform::Path::Batched;
    auto data = randomComplex(n, 3);
    auto input = test::complexTexture(n, data, "input");
    auto buffer = scratch(n);
    // The first flag is false, so on the batched path too the result has to be found in buffer.
    fft.IFFT2D(input, buffer, false, false, false);
    EXPECT_LT(test::relativeDifference(test::readComplex(*buffer), fftw.transform(n, data, FFTW_BACKWARD)), 1e-4);

    // Doubling the limit keeps the size a power of two, so construction succeeds and only the line
    // length rules out batching. Just the choice of path is checked; no transform is run at this
    // size.
    FastFourierTransform large(2 * FastFourierTransform::MAX_BATCHED_SIZE, test::oceanShader("fft.glsl"));
    large.path = FastFourierTransform::Path::Batched;
    EXPECT_FALSE(large.batches()) << "a line longer than the shared memory holds takes the stage path";
}

TEST_F(OceanFft, SizeThatIsNoPowerOfTwoIsRefused)
{
    EXPECT_THROW(FastFourierTransform(100, test::oceanShader("fft.glsl")), pel::gpu::GpuError);
    // 8 is a power of two but is refused as well: the size also has a lower limit, and 16 is the
    // smallest transformed in these tests.
    EXPECT_THROW(FastFourierTransform(8, test::oceanShader("fft.glsl")), pel::gpu::GpuError);
}

}
}
