// The GL entry points the renderer uses: desktop GL through epoxy, or OpenGL ES 3.0 (WebGL 2) in a browser
// build. Shaders are written once; the prelude that starts them is the context's own dialect.
#pragma once

#include <string>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#ifndef GL_TEXTURE_MAX_ANISOTROPY
#define GL_TEXTURE_MAX_ANISOTROPY GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#endif
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

// True on an OpenGL ES context (always in a browser; on a desktop when one was asked for).
bool isEs();
// Major * 10 + minor of the current context: 33 for GL 3.3, 30 for ES 3.0.
int version();
// Whether the current context can run the renderer: GL 3.3 core or ES 3.0.
bool usable();
bool hasExtension(const char* name);
// The shader text for the current context: a source that starts "#version 330 core" gets the ES
// 3.00 prelude (with its default precisions) on an ES context, and is kept as it is on desktop GL.
std::string shaderSource(const char* source);

} // namespace engine::gl
