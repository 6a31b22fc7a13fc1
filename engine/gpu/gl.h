// Raw OpenGL for the engine's own GPU modules (gpu, render, ui); game code never includes it.
#pragma once

#include <epoxy/gl.h>

#include "engine/gpu/context.h"
#include "engine/gpu/gl_object.h"
#include "engine/gpu/texture.h"

namespace pel::gpu {

GLenum glInternalFormat(TextureFormat format);
// The pixel-transfer format (GL_RGBA, GL_RG, GL_RED) of a channel count.
GLenum glPixelFormat(int channels);

}
