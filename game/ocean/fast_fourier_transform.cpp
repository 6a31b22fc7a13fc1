// The GPU FFT's pass sequences: the lookup table once; then per transform either 2 log N stage
// dispatches with alternating PingPong, an optional sign pass and an optional normalisation, or the
// batched rows and columns dispatches over a fields buffer with the sign pass and normalisation
// folded into the columns; and the copies that let either path take field textures or a fields
// buffer.
#include "game/ocean/fast_fourier_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/gpu/gpu_error.h"
#include "engine/gpu/property_id.h"

namespace game {

using pel::gpu::TextureFormat;

namespace {
// CreateRenderTexture gives this level to each texture it makes. The lookup table, which is point
// filtered, has its own description and does without it.
constexpr int kAnisotropy = 6;
}

// The lookup table is filled here once, and both paths bind it for every transform. Nothing
// refills it, so the size stays fixed for the life of the object.
FastFourierTransform::FastFourierTransform(int size, std::shared_ptr<pel::gpu::ComputeShader> fftShader)
    : size_(size),
      logSize_(static_cast<int>(static_cast<float>(std::log2(static_cast<double>(size))))),
      fftShader_(std::move(fftShader))
{
    // A power of two has a single set bit, so size & (size - 1) is zero: 256 & 255 = 0, but 96 &
    // 95 = 64. The lower limit keeps the precompute dispatch from having no groups: 16 / 2 / 8 =
    // 1, where a size of 8 would give 0.
    if (size < 16 || (size & (size - 1)) != 0)
        throw pel::gpu::GpuError("FastFourierTransform: the size must be a power of two of at least 16, found " + std::to_string(size));
    if (!fftShader_) throw pel::gpu::GpuError("FastFourierTransform: no FFT shader");

    // The names stand in the order of the Property enum, which indexes ids_. A new property needs
    // its name at the same place in both, or the ids after it shift.
    const char* properties[PropertyCount] = {"PrecomputeBuffer", "PrecomputedData", "Buffer0", "Buffer1", "Size",
                                             "Step", "PingPong", "Radix", "Inverse", "PermuteOutput", "ScaleOutput",
                                             "Fields", "FieldsView", "Field", "FirstPair"};
    for (std::size_t i = 0; i < ids_.size(); ++i) ids_[i] = pel::gpu::propertyId(properties[i]);
    // Rows serves as a count here: the kernels before it in the enum are looked up at once, in
    // enum order.
    const char* kernels[Rows] = {"PrecomputeTwiddleFactorsAndInputIndices", "HorizontalStepFFT", "VerticalStepFFT",
                                 "HorizontalStepInverseFFT", "VerticalStepInverseFFT", "Permute", "Scale",
                                 "CopyTextureToField", "CopyFieldToTexture"};
    for (int i = 0; i < Rows; ++i) kernels_[static_cast<std::size_t>(i)] = fftShader_->findKernel(kernels[i]);
    // -1 marks the batched kernels as not looked up yet; batchedKernel tests for it.
    for (int i = Rows; i < KernelCount; ++i) kernels_[static_cast<std::size_t>(i)] = -1;

    pel::gpu::TextureDesc desc;
    desc.name = "FFT precomputed data";
    desc.width = logSize_;
    desc.height = size_;
    desc.format = TextureFormat::RGBA32F;
    // The texels are numbers to be read one by one, so no filter may blend neighbours.
    desc.filter = pel::gpu::TextureFilter::Point;
    desc.wrap = pel::gpu::TextureWrap::Repeat;
    precomputedData_ = pel::gpu::RenderTexture::create(desc);

    fftShader_->setInt(ids_[SizeProperty], size_);
    fftShader_->setTexture(kernels_[Precompute], ids_[PrecomputeBuffer], precomputedData_);
    // For size 256 this is 8 groups across, one per stage, and 256 / 2 / 8 = 16 groups down.
    fftShader_->dispatch(kernels_[Precompute], logSize_, size_ / 2 / LOCAL_WORK_GROUPS_Y, 1);
}

void FastFourierTransform::FFT2D(const TexturePtr& input, const TexturePtr& buffer, bool outputToInput)
{
    if (batches()) {
        // The batched path works in place on input and needs no scratch texture from the caller,
        // so buffer is written only when the result is wanted there.
        runBatched({&input, 1}, false, false, false);
        if (!outputToInput) pel::gpu::copyTexture(*input, *buffer);
        return;
    }
    runStages(kernels_[Horizontal], kernels_[Vertical], input, buffer, outputToInput);
}

// The stage path adds permute and scale as separate passes once the stages are done; the batched
// path hands both flags to its kernels instead.
void FastFourierTransform::IFFT2D(const TexturePtr& input, const TexturePtr& buffer, bool outputToInput, bool scale, bool permute)
{
    if (batches()) {
        runBatched({&input, 1}, true, scale, permute);
        if (!outputToInput) pel::gpu::copyTexture(*input, *buffer);
        return;
    }
    runStages(kernels_[HorizontalInverse], kernels_[VerticalInverse], input, buffer, outputToInput);
    // This has to name the texture runStages left the result in, since the passes below change it
    // in place.
    const TexturePtr& result = outputToInput ? input : buffer;
    if (permute) {
        // The shader is shared, so Size may have been set for another transform size since the
        // constructor ran.
        fftShader_->setInt(ids_[SizeProperty], size_);
        dispatchOver(kernels_[PermuteKernel], result);
    }
    if (scale) {
        fftShader_->setInt(ids_[SizeProperty], size_);
        dispatchOver(kernels_[ScaleKernel], result);
    }
}

void FastFourierTransform::IFFT2DFields(std::span<const TexturePtr> fields, const TexturePtr& buffer, bool scale, bool permute)
{
    // The limit is the room in the scratch fields buffer. It is checked before the path is chosen,
    // so a call that works on one path is not refused on the other.
    if (fields.size() > static_cast<std::size_t>(MAX_BATCHED_FIELDS))
        throw pel::gpu::GpuError("FastFourierTransform: at most " + std::to_string(MAX_BATCHED_FIELDS) + " fields at once, given " +
                                 std::to_string(fields.size()));
    if (batches()) {
        runBatched(fields, true, scale, permute);
        return;
    }
    // Each transform ends in its own field, which frees buffer to be overwritten by the next.
    for (const TexturePtr& field : fields) IFFT2D(field, buffer, true, scale, permute);
}

void FastFourierTransform::IFFT2DFields(const BufferPtr& fields, int count, bool scale, bool permute, int firstPair)
{
    // The null test comes before the calls on fields. An odd count needs a whole pair for its last
    // field: 3 fields of 256 x 256 from pair 1 on reach to the end of pair 1 + 2 = 3, and at 256 *
    // 256 * 16 = 1048576 bytes a pair that takes 3145728 bytes.
    if (count < 0 || firstPair < 0 || !fields || fields->stride() != static_cast<int>(4 * sizeof(float)) ||
        static_cast<std::size_t>(firstPair + pairsFor(count)) * bytesPerPair(size_) > fields->sizeBytes())
        throw pel::gpu::GpuError("FastFourierTransform: " + std::to_string(count) + " fields of " + std::to_string(size_) + " x " +
                                 std::to_string(size_) + " from pair " + std::to_string(firstPair) + " asked of fields buffer '" +
                                 (fields ? fields->name() : "none") + "' (" + std::to_string(fields ? fields->sizeBytes() : 0) +
                                 " bytes in elements of " + std::to_string(fields ? fields->stride() : 0) +
                                 "; two fields to an element of four floats)");
    if (batches()) {
        runBatchedFields(fields, count, true, scale, permute, firstPair);
        return;
    }
    // Both scratch textures are made together, so testing one is enough, and size_ never changes,
    // so they fit every later call.
    if (!scratchField_) {
        scratchField_ = CreateRenderTexture(size_, TextureFormat::RG32F, false, "FFT field");
        scratchBuffer_ = CreateRenderTexture(size_, TextureFormat::RG32F, false, "FFT buffer");
    }
    // The result is asked for in scratchField_, the texture the field was copied into, so the same
    // texture serves the copy back. A count of 0 does nothing.
    for (int i = 0; i < count; ++i) {
        copyField(CopyFieldToTexture, fields, firstPair, i, scratchField_);
        IFFT2D(scratchField_, scratchBuffer_, true, scale, permute);
        copyField(CopyTextureToField, fields, firstPair, i, scratchField_);
    }
}

FastFourierTransform::BufferPtr FastFourierTransform::CreateFieldsBuffer(int size, int count, std::string name)
{
    // A count of 0 still gets one pair, so the buffer is never empty. Three fields of size 256
    // take 2 pairs, or 131072 elements of 16 bytes.
    return pel::gpu::ComputeBuffer::create(size * size * pairsFor(std::max(count, 1)), static_cast<int>(4 * sizeof(float)), std::move(name));
}

FastFourierTransform::TexturePtr FastFourierTransform::CreateRenderTexture(int size, TextureFormat format, bool useMips,
                                                                          std::string name)
{
    pel::gpu::TextureDesc desc;
    desc.name = std::move(name);
    desc.width = desc.height = size;
    desc.format = format;
    desc.mips = useMips;
    desc.filter = pel::gpu::TextureFilter::Trilinear;
    // A discrete Fourier transform's output is periodic, so repeating the texture joins its
    // opposite edges without a seam.
    desc.wrap = pel::gpu::TextureWrap::Repeat;
    // The engine turns anisotropic filtering off on a software rasteriser, whose filter takes
    // seconds to minutes a frame when the ocean is seen at grazing angles.
    desc.anisotropy = kAnisotropy;
    return pel::gpu::RenderTexture::create(std::move(desc));
}

void FastFourierTransform::runStages(int horizontalKernel, int verticalKernel, const TexturePtr& input,
                                     const TexturePtr& buffer, bool outputToInput)
{
    // Groups of 8 x 8 cover the whole texture at every stage: 32 x 32 groups for size 256.
    const int groups = size_ / LOCAL_WORK_GROUPS_X;
    // Tracks which texture holds the newest data. For size 32 the five row stages end in Buffer1,
    // the columns go on from there, and the tenth stage ends in Buffer0.
    bool pingPong = false;
    for (int kernel : {horizontalKernel, verticalKernel}) {
        fftShader_->setTexture(kernel, ids_[PrecomputedData], precomputedData_);
        fftShader_->setTexture(kernel, ids_[Buffer0], input);
        fftShader_->setTexture(kernel, ids_[Buffer1], buffer);
        // PingPong carries on from the rows into the columns; Step starts again at 0.
        for (int step = 0; step < logSize_; ++step) {
            fftShader_->setInt(ids_[StepProperty], step);
            // Flipped before it is set, so the first stage sees true and writes Buffer1, leaving
            // input to be read.
            pingPong = !pingPong;
            fftShader_->setBool(ids_[PingPong], pingPong);
            fftShader_->dispatch(kernel, groups, groups, 1);
        }
    }
    // true: the last stage wrote Buffer1. With an even stage count that never happens, but the
    // placement stays correct whatever the count.
    if (pingPong && outputToInput) pel::gpu::copyTexture(*buffer, *input);
    // The rows and columns together make an even number of stages, so the result lands in input;
    // asking for it in buffer costs this extra copy.
    if (!pingPong && !outputToInput) pel::gpu::copyTexture(*input, *buffer);
}

// Copies the textures into the scratch buffer, transforms them there and copies them back, so each
// texture ends with its own result. Callers pass at most MAX_BATCHED_FIELDS.
void FastFourierTransform::runBatched(std::span<const TexturePtr> fields, bool inverse, bool scale, bool permute)
{
    if (fields.empty()) return;
    // Made at full room whatever the first call needs, so a later call with more fields never has
    // to replace it.
    if (!scratchFields_) scratchFields_ = CreateFieldsBuffer(size_, MAX_BATCHED_FIELDS, "FFT fields");
    const int count = static_cast<int>(fields.size());
    for (int i = 0; i < count; ++i) copyField(CopyTextureToField, scratchFields_, 0, i, fields[static_cast<std::size_t>(i)]);
    runBatchedFields(scratchFields_, count, inverse, scale, permute, 0);
    for (int i = 0; i < count; ++i) copyField(CopyFieldToTexture, scratchFields_, 0, i, fields[static_cast<std::size_t>(i)]);
}

// One routine serves both directions: the kernel decides which side is read and which is written,
// and the texture is bound as Buffer0 by dispatchOver in either case.
void FastFourierTransform::copyField(Kernel direction, const BufferPtr& fields, int firstPair, int field, const TexturePtr& texture)
{
    const int kernel = kernels_[direction];
    fftShader_->setInt(ids_[SizeProperty], size_);
    fftShader_->setInt(ids_[FieldProperty], field);
    bindFields(kernel, fields, firstPair);
    dispatchOver(kernel, texture);
}

// The buffer bindings belong to one kernel, while FirstPair is set for the whole shader, so this
// is called again before each kernel's dispatch.
void FastFourierTransform::bindFields(int kernel, const BufferPtr& fields, int firstPair)
{
    fftShader_->setBuffer(kernel, ids_[FieldsProperty], fields);
    fftShader_->setBuffer(kernel, ids_[FieldsViewProperty], fields);
    fftShader_->setInt(ids_[FirstPairProperty], firstPair);
}

int FastFourierTransform::batchedKernel(Kernel kernel)
{
    // A reference into kernels_, so the index found below is kept and later calls skip the lookup.
    int& index = kernels_[static_cast<std::size_t>(kernel)];
    if (index < 0) {
        std::string name = kernel == Rows || kernel == InvocationRows ? "RowsFFT" : "ColumnsFFT";
        // The per-invocation kernels are made for one line length each: size 256 asks for
        // RowsFFT256, while the shared-memory kernel is plain RowsFFT.
        if (kernel == InvocationRows || kernel == InvocationColumns) name += std::to_string(size_);
        index = fftShader_->findKernel(name);
    }
    return index;
}

// Works in place on the buffer, rows first and then columns. The values set before the loop hold
// for both passes; the lookup texture and the buffer have to be bound for each kernel.
void FastFourierTransform::runBatchedFields(const BufferPtr& fields, int count, bool inverse, bool scale, bool permute, int firstPair)
{
    if (count == 0) return;
    pel::gpu::ComputeShader& shader = *fftShader_;
    shader.setInt(ids_[SizeProperty], size_);
    shader.setInt(ids_[RadixProperty], radix);
    shader.setBool(ids_[InverseProperty], inverse);
    shader.setBool(ids_[PermuteOutput], permute);
    shader.setBool(ids_[ScaleOutput], scale);
    const bool perLine = perInvocation();
    // For size 256, lines per invocation take 32 groups a pair and lines per workgroup take 256.
    // The choice is read once, so rows and columns use the same kind of kernel.
    for (Kernel pass : {perLine ? InvocationRows : Rows, perLine ? InvocationColumns : Columns}) {
        const int kernel = batchedKernel(pass);
        shader.setTexture(kernel, ids_[PrecomputedData], precomputedData_);
        bindFields(kernel, fields, firstPair);
        // A group is 8 lines, one per invocation, or one line shared by the group's invocations;
        // z is the pair.
        shader.dispatch(kernel, perLine ? size_ / 8 : size_, 1, pairsFor(count));
    }
}

// Runs a kernel once for each texel of an N x N texture bound as Buffer0. Callers set Size and any
// other input beforehand.
void FastFourierTransform::dispatchOver(int kernel, const TexturePtr& target)
{
    fftShader_->setTexture(kernel, ids_[Buffer0], target);
    fftShader_->dispatch(kernel, size_ / LOCAL_WORK_GROUPS_X, size_ / LOCAL_WORK_GROUPS_Y, 1);
}

}
