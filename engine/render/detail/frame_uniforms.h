// The per-frame values every material shader reads (the std140 block PelFrame, binding 0, declared
// in assets/shaders/include/engine.glsl; keep the two in the same order). Colours are linear.
#pragma once

#include "engine/core/math.h"

namespace pel::detail {

struct FrameUniforms {
    Mat4 viewProjection{1};
    Mat4 view{1};
    Mat4 projection{1};
    Mat4 inverseViewProjection{1};
    // World to shadow-map coordinates (0..1 in x, y and depth).
    Mat4 shadowMatrix{1};
    Vec4 cameraPosition{0};  // w: time in seconds
    Vec4 toSun{0, 1, 0, 0};  // w: 1 when the scene has a sun
    Vec4 sunColor{0};        // colour times intensity
    Vec4 ambientSky{0};
    Vec4 ambientGround{0};
    Vec4 fogColor{0};        // w: density per metre, 0 without fog
    Vec4 skyZenith{0};
    Vec4 skyHorizon{0};
    Vec4 sunDisc{0};
    Vec4 shadowParams{0};    // x: strength (0: none), y: soft, z: map texel size, w: normal offset (m)
    Vec4 viewport{0};        // width, height, 1/width, 1/height
};

static_assert(sizeof(FrameUniforms) == 5 * 64 + 11 * 16, "FrameUniforms must match the std140 block PelFrame");

}
