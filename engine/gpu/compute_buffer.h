// ComputeBuffer: a structured buffer (a GL shader storage buffer) of count elements of stride bytes,
// bound to compute kernels by the name of their `buffer` block, or, for elements of one, two or four
// floats, by the name of an `imageBuffer` that sees each element as a texel.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "engine/gpu/gl_object.h"

namespace pel::gpu {

class ComputeBuffer {
public:
    // Needs a current context; throws GpuError otherwise or for a zero size.
    ComputeBuffer(int count, int stride, std::string name = {});
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;
    static std::shared_ptr<ComputeBuffer> create(int count, int stride, std::string name = {})
    {
        return std::make_shared<ComputeBuffer>(count, stride, std::move(name));
    }

    int count() const { return count_; }
    int stride() const { return stride_; }
    std::size_t sizeBytes() const { return static_cast<std::size_t>(count_) * static_cast<std::size_t>(stride_); }
    const std::string& name() const { return name_; }
    bool released() const { return handle_.id == 0; }

    // Writes bytes from the start; throws GpuError when they do not fit.
    void setData(const void* data, std::size_t bytes);
    template <class T>
    void setData(std::span<const T> elements)
    {
        setData(elements.data(), elements.size_bytes());
    }
    // Frees the GPU memory now (the buffer cannot be used afterwards).
    void release();

    unsigned glName() const;
    // The buffer as a texture of count texels of the element's float format (an R32F, RG32F or
    // RGBA32F buffer texture), made on first use; throws GpuError for another stride or a count
    // over the implementation's texel limit.
    unsigned texelView() const;
    unsigned texelFormat() const;

private:
    int count_, stride_;
    std::string name_;
    GlObject handle_;
    mutable GlObject view_;
};

}
