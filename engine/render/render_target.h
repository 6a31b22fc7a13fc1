// RenderTarget: the offscreen image a frame is drawn into: a multisampled colour and depth buffer,
// resolved after each frame into a plain image that the window shows, screenshots read and
// headless runs keep. The same target serves windowed and headless runs. With a render scale below
// 1 the frame is drawn smaller and resolved up to the full size.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gpu/gl_object.h"

namespace pel {

class RenderTarget {
public:
    // Needs a GL context. samples: 1 for no multisampling (clamped to what the GPU offers).
    RenderTarget(int width, int height, int samples = 4);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // The resolved image's size (what the window shows and screenshots read).
    int width() const { return width_; }
    int height() const { return height_; }
    // The drawn image's size: width and height times the render scale.
    int drawWidth() const { return drawWidth_; }
    int drawHeight() const { return drawHeight_; }
    int samples() const { return samples_; }
    void resize(int width, int height);
    // scale: 0.5 to 1 (clamped); samples: 1 for no multisampling. Rebuilds the buffers on a change.
    void configure(float scale, int samples);

    // Binds the multisampled framebuffer for drawing, with the viewport over all of it.
    void bindForDrawing();
    // Resolves the multisampled image into the plain one.
    void resolve();
    // Binds the resolved image for drawing at its full size (no depth): what goes on top of the
    // frame after resolve, such as screen-space UI, keeps the window's own pixels at any render scale.
    void bindResolvedForDrawing();
    // Copies the resolved image to the window's framebuffer, scaled to its size.
    void present(int windowWidth, int windowHeight);
    bool hasFrame() const { return hasFrame_; }

    // The resolved image as RGBA bytes (alpha 255), top row first. Waits for the GPU: screenshots
    // and tests only.
    std::vector<std::uint8_t> readPixels();

private:
    void create();
    void destroy();

    int width_, height_, samples_;
    int drawWidth_ = 1, drawHeight_ = 1;
    float scale_ = 1;
    int maxSamples_ = 1;
    gpu::GlObject multisampled_, colorBuffer_, depthBuffer_;
    // The multisampled image resolved at its own size, before the scaling blit (scaled and
    // multisampled only).
    gpu::GlObject scaled_, scaledColor_;
    gpu::GlObject resolved_, resolvedColor_;
    bool hasFrame_ = false;
};

}
