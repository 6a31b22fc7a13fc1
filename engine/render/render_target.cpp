// Offscreen framebuffers: multisampled drawing, resolve, present and read-back for screenshots.
#include "engine/render/render_target.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gpu/gl.h"
#include "engine/gpu/gpu_error.h"

namespace pel {

// Width, height and samples are raised to at least 1, then samples is capped by what the GPU
// reports: 16 asked for on a GPU that offers 8 gives 8. The limit is kept because configure()
// clamps later requests against it.
RenderTarget::RenderTarget(int width, int height, int samples)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), samples_(std::max(samples, 1))
{
    gpu::requireContext("render target");
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    maxSamples_ = std::max(maxSamples, 1);
    samples_ = std::min(samples_, maxSamples_);
    create();
}

RenderTarget::~RenderTarget() { destroy(); }

// Builds every buffer from width_, height_, scale_ and samples_. The old ones must be gone first,
// so resize() and configure() call destroy() before they change those fields.
void RenderTarget::create()
{
    // 1280 x 720 at scale 0.75 is drawn at 960 x 540. Rounding may shift the aspect ratio by a
    // fraction of a pixel.
    drawWidth_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * scale_)));
    drawHeight_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * scale_)));
    GLuint names[2] = {};
    glCreateRenderbuffers(2, names);
    if (samples_ > 1) {
        glNamedRenderbufferStorageMultisample(names[0], samples_, GL_RGBA8, drawWidth_, drawHeight_);
        glNamedRenderbufferStorageMultisample(names[1], samples_, GL_DEPTH_COMPONENT24, drawWidth_, drawHeight_);
    } else {
        glNamedRenderbufferStorage(names[0], GL_RGBA8, drawWidth_, drawHeight_);
        glNamedRenderbufferStorage(names[1], GL_DEPTH_COMPONENT24, drawWidth_, drawHeight_);
    }
    colorBuffer_.adopt(names[0]);
    depthBuffer_.adopt(names[1]);
    GLuint fbo = 0;
    glCreateFramebuffers(1, &fbo);
    glNamedFramebufferRenderbuffer(fbo, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, names[0]);
    glNamedFramebufferRenderbuffer(fbo, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, names[1]);
    multisampled_.adopt(fbo);

    // The resolved image has the full size whatever the scale, and no depth buffer.
    GLuint color = 0;
    glCreateRenderbuffers(1, &color);
    glNamedRenderbufferStorage(color, GL_RGBA8, width_, height_);
    resolvedColor_.adopt(color);
    GLuint resolvedFbo = 0;
    glCreateFramebuffers(1, &resolvedFbo);
    glNamedFramebufferRenderbuffer(resolvedFbo, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    resolved_.adopt(resolvedFbo);

    // A multisampled image resolves only to one of its own size; the scaling blit comes after.
    bool scaled = drawWidth_ != width_ || drawHeight_ != height_;
    // With one sample a single blit can copy and scale at once, so the extra image exists only
    // when both conditions hold. resolve() picks its path by whether scaled_ is live.
    if (scaled && samples_ > 1) {
        GLuint scaledColor = 0, scaledFbo = 0;
        glCreateRenderbuffers(1, &scaledColor);
        glNamedRenderbufferStorage(scaledColor, GL_RGBA8, drawWidth_, drawHeight_);
        glCreateFramebuffers(1, &scaledFbo);
        glNamedFramebufferRenderbuffer(scaledFbo, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaledColor);
        scaledColor_.adopt(scaledColor);
        scaled_.adopt(scaledFbo);
    }

    if (glCheckNamedFramebufferStatus(fbo, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE ||
        glCheckNamedFramebufferStatus(resolvedFbo, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw gpu::GpuError("render target " + std::to_string(width_) + " x " + std::to_string(height_) + ": framebuffer incomplete");
    // New storage holds no picture until the next resolve().
    hasFrame_ = false;
}

// Names of 0 are skipped, so this also works when the scaled pair was not made.
void RenderTarget::destroy()
{
    for (gpu::GlObject* fbo : {&multisampled_, &scaled_, &resolved_})
        if (GLuint name = fbo->release()) glDeleteFramebuffers(1, &name);
    for (gpu::GlObject* rb : {&colorBuffer_, &depthBuffer_, &scaledColor_, &resolvedColor_})
        if (GLuint name = rb->release()) glDeleteRenderbuffers(1, &name);
}

// Keeps the scale and sample count. A real change drops the last frame; the same size with live
// buffers costs nothing.
void RenderTarget::resize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_ && multisampled_.live()) return;
    destroy();
    width_ = width;
    height_ = height;
    create();
}

void RenderTarget::configure(float scale, int samples)
{
    scale = std::clamp(scale, 0.5f, 1.0f);
    samples = std::clamp(samples, 1, maxSamples_);
    if (scale == scale_ && samples == samples_) return;
    destroy();
    scale_ = scale;
    samples_ = samples;
    create();
}

void RenderTarget::bindForDrawing()
{
    if (!multisampled_.live()) create();
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled_.id);
    glViewport(0, 0, drawWidth_, drawHeight_);
}

// With no depth attachment, GL lets every fragment pass the depth test here.
void RenderTarget::bindResolvedForDrawing()
{
    glBindFramebuffer(GL_FRAMEBUFFER, resolved_.id);
    glViewport(0, 0, width_, height_);
}

// With 4 samples at scale 0.75, a 1280 x 720 target goes from 960 x 540 multisampled to 960 x 540
// plain, then to 1280 x 720. Otherwise one blit does it all.
void RenderTarget::resolve()
{
    GLuint source = multisampled_.id;
    if (scaled_.live()) {
        glBlitNamedFramebuffer(source, scaled_.id, 0, 0, drawWidth_, drawHeight_, 0, 0, drawWidth_, drawHeight_, GL_COLOR_BUFFER_BIT,
                               GL_NEAREST);
        source = scaled_.id;
    }
    // Equal sizes copy texel for texel; only a real change of size needs filtering.
    bool sameSize = drawWidth_ == width_ && drawHeight_ == height_;
    glBlitNamedFramebuffer(source, resolved_.id, 0, 0, drawWidth_, drawHeight_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                           sameSize ? GL_NEAREST : GL_LINEAR);
    hasFrame_ = true;
}

// Framebuffer 0 is the window's own, so its context must be current.
void RenderTarget::present(int windowWidth, int windowHeight)
{
    bool sameSize = windowWidth == width_ && windowHeight == height_;
    glBlitNamedFramebuffer(resolved_.id, 0, 0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                           sameSize ? GL_NEAREST : GL_LINEAR);
}

std::vector<std::uint8_t> RenderTarget::readPixels()
{
    auto row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_.id);
    // Keeps rows at exactly width * 4 bytes, whatever alignment was set before; 8 would pad rows
    // of odd width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<std::uint8_t> topDown(bottomUp.size());
    // GL returns the bottom row first. With height 3, output row 0 comes from input row 2.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&topDown[static_cast<std::size_t>(y) * row], &bottomUp[static_cast<std::size_t>(height_ - 1 - y) * row], row);
    // The frame is an opaque picture, whatever alpha the materials left in the buffer.
    for (std::size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
    return topDown;
}

}
