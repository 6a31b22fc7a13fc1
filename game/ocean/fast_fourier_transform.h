// FastFourierTransform: 2D FFTs of square complex textures (two float channels) on the GPU, one
// radix-2 stage per dispatch along rows then columns, with a lookup texture of twiddle factors and
// butterfly inputs computed once. One instance serves every wave cascade.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/gpu/compute_shader.h"
#include "engine/gpu/texture.h"

namespace game {

class FastFourierTransform {
public:
    static constexpr int LOCAL_WORK_GROUPS_X = 8;
    static constexpr int LOCAL_WORK_GROUPS_Y = 8;

    using TexturePtr = std::shared_ptr<pel::gpu::RenderTexture>;

    // size: N, a power of two of at least 16. Fills the lookup texture (needs a GL context).
    FastFourierTransform(int size, std::shared_ptr<pel::gpu::ComputeShader> fftShader);

    // Both take two N x N RG32F storage textures; the result ends in input when outputToInput, else
    // in buffer. The other texture's contents are unspecified afterwards.
    void FFT2D(const TexturePtr& input, const TexturePtr& buffer, bool outputToInput);
    // permute multiplies by (-1)^(x+y) (a spectrum centred on N/2); scale divides by N^2.
    void IFFT2D(const TexturePtr& input, const TexturePtr& buffer, bool outputToInput, bool scale, bool permute);

    // Square storage texture: linear, trilinear, repeat, no anisotropic filtering; mips present but
    // never made automatically.
    static TexturePtr CreateRenderTexture(int size, pel::gpu::TextureFormat format, bool useMips, std::string name = {});

    int size() const { return size_; }
    int logSize() const { return logSize_; }
    const TexturePtr& precomputedData() const { return precomputedData_; }

private:
    enum Kernel { Precompute, Horizontal, Vertical, HorizontalInverse, VerticalInverse, PermuteKernel, ScaleKernel };
    enum Property { PrecomputeBuffer, PrecomputedData, Buffer0, Buffer1, SizeProperty, StepProperty, PingPong };

    // The 2 log N butterfly stages, then the copy that leaves the result where it was asked for.
    void runStages(int horizontalKernel, int verticalKernel, const TexturePtr& input, const TexturePtr& buffer, bool outputToInput);
    void dispatchOver(int kernel, const TexturePtr& target);

    int size_;
    int logSize_;
    std::shared_ptr<pel::gpu::ComputeShader> fftShader_;
    TexturePtr precomputedData_;
    std::array<int, 7> kernels_{};
    std::array<int, 7> ids_{};
};

}
