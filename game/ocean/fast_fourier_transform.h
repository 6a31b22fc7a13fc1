// FastFourierTransform: 2D FFTs of square complex fields (two floats each) on the GPU, with a
// lookup texture of twiddle factors and butterfly inputs computed once. Two paths: the stage path,
// one radix-2 stage per dispatch along rows then columns on textures; and the batched path, one
// dispatch for all rows and one for all columns of the fields held two to an element in a fields
// buffer (every cascade of a size in one). One instance serves every wave cascade of its size.
#pragma once

#include <array>
#include <span>
#include <memory>
#include <string>

#include "engine/gpu/compute_buffer.h"
#include "engine/gpu/compute_shader.h"
#include "engine/gpu/texture.h"

namespace game {

class FastFourierTransform {
public:
    static constexpr int LOCAL_WORK_GROUPS_X = 8;
    static constexpr int LOCAL_WORK_GROUPS_Y = 8;

    using TexturePtr = std::shared_ptr<pel::gpu::RenderTexture>;
    using BufferPtr = std::shared_ptr<pel::gpu::ComputeBuffer>;

    // The longest line the batched kernels hold in shared memory; larger sizes take the stage path.
    static constexpr int MAX_BATCHED_SIZE = 1024;
    // The longest line the batched path transforms in one invocation.
    static constexpr int MAX_PER_INVOCATION_SIZE = 256;
    // Field textures at once (a fields buffer takes as many as it holds).
    static constexpr int MAX_BATCHED_FIELDS = 4;

    enum class Path { Stages, Batched };
    // Which kernels the transforms run.
    Path path = Path::Stages;
    // The batched path's line kernels: a line per invocation, no shared memory (the fast choice on a
    // CPU rasteriser, sizes up to MAX_PER_INVOCATION_SIZE; longer lines use shared memory whatever this
    // says), or a line per workgroup in shared memory.
    enum class Lines { PerInvocation, PerWorkgroup };
    Lines lines = Lines::PerInvocation;
    // The shared-memory kernels' stage radix: 16 (fewest passes over shared memory) or 4.
    int radix = 16;

    // size: N, a power of two of at least 16. Fills the lookup texture (needs a GL context).
    FastFourierTransform(int size, std::shared_ptr<pel::gpu::ComputeShader> fftShader);

    // Both take two N x N RG32F storage textures; the result ends in input when outputToInput, else
    // in buffer. The other texture's contents are unspecified afterwards.
    void FFT2D(const TexturePtr& input, const TexturePtr& buffer, bool outputToInput);
    // permute multiplies by (-1)^(x+y) (a spectrum centred on N/2); scale divides by N^2.
    void IFFT2D(const TexturePtr& input, const TexturePtr& buffer, bool outputToInput, bool scale, bool permute);

    // Inverse transforms of up to four fields, each in place: one rows and one columns dispatch on
    // the batched path (the textures copied into a fields buffer and back); on the stage path
    // IFFT2D of each in turn, with buffer as scratch.
    void IFFT2DFields(std::span<const TexturePtr> fields, const TexturePtr& buffer, bool scale, bool permute);
    // The same for `count` fields of a fields buffer from pair `firstPair` on, any number that fits:
    // on the batched path straight on the buffer, two fields at a time (an odd count's last
    // partner is transformed too); on the stage path each field copied into a texture and back.
    void IFFT2DFields(const BufferPtr& fields, int count, bool scale, bool permute, int firstPair = 0);

    // Whether the transforms take the batched path (chosen, and the size fits), and whether its
    // lines are transformed one per invocation.
    bool batches() const { return path == Path::Batched && size_ <= MAX_BATCHED_SIZE; }
    bool perInvocation() const { return lines == Lines::PerInvocation && size_ <= MAX_PER_INVOCATION_SIZE; }

    // Room for `count` N x N fields of complex values, two to an element of four floats (xy the
    // even field, zw the odd one), pair after pair, row after row: what the batched kernels
    // transform, and what the amplitudes kernel writes and the merge reads.
    static BufferPtr CreateFieldsBuffer(int size, int count, std::string name = {});
    static int pairsFor(int count) { return (count + 1) / 2; }
    static std::size_t bytesPerPair(int size)
    {
        return static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4 * sizeof(float);
    }

    // Square storage texture: linear, trilinear, repeat, anisotropic level 6; mips present but
    // never made automatically.
    static TexturePtr CreateRenderTexture(int size, pel::gpu::TextureFormat format, bool useMips, std::string name = {});

    int size() const { return size_; }
    int logSize() const { return logSize_; }
    const TexturePtr& precomputedData() const { return precomputedData_; }

private:
    enum Kernel {
        Precompute, Horizontal, Vertical, HorizontalInverse, VerticalInverse, PermuteKernel, ScaleKernel,
        CopyTextureToField, CopyFieldToTexture, Rows, Columns, InvocationRows, InvocationColumns, KernelCount
    };
    enum Property {
        PrecomputeBuffer, PrecomputedData, Buffer0, Buffer1, SizeProperty, StepProperty, PingPong,
        RadixProperty, InverseProperty, PermuteOutput, ScaleOutput, FieldsProperty, FieldsViewProperty, FieldProperty,
        FirstPairProperty, PropertyCount
    };

    // The 2 log N butterfly stages, then the copy that leaves the result where it was asked for.
    void runStages(int horizontalKernel, int verticalKernel, const TexturePtr& input, const TexturePtr& buffer, bool outputToInput);
    void dispatchOver(int kernel, const TexturePtr& target);
    void runBatched(std::span<const TexturePtr> fields, bool inverse, bool scale, bool permute);
    void runBatchedFields(const BufferPtr& fields, int count, bool inverse, bool scale, bool permute, int firstPair);
    // Copies field `field` (counted from firstPair's first) of a fields buffer from or into an
    // N x N RG32F texture.
    void copyField(Kernel direction, const BufferPtr& fields, int firstPair, int field, const TexturePtr& texture);
    // Binds a fields buffer both ways the kernels reach it (stores and loads), from firstPair on.
    void bindFields(int kernel, const BufferPtr& fields, int firstPair);
    // The batched kernels are built on first use (the per-invocation kernels take a while to compile).
    int batchedKernel(Kernel kernel);

    int size_;
    int logSize_;
    std::shared_ptr<pel::gpu::ComputeShader> fftShader_;
    TexturePtr precomputedData_;
    std::array<int, KernelCount> kernels_{};
    // Scratch made on first need: a fields buffer for textures on the batched path, and a field
    // and its partner for fields buffers on the stage path.
    BufferPtr scratchFields_;
    TexturePtr scratchField_, scratchBuffer_;
    std::array<int, PropertyCount> ids_{};
};

}
