// The renderer's shaders, each the text of engine/render/gl/shaders/NAME.STAGE.glsl, compiled in at build time
// (cmake/EmbedShaders.cmake). Each starts with "#version 330 core"; gl::shaderSource gives it the context's
// dialect.
#pragma once

namespace engine::shaders {

// Lit meshes, one program per combination of the features a draw needs (see GlBackend.cpp).
extern const char* const litVert;
extern const char* const litFrag;
// The sun's shadow map: depth only.
extern const char* const depthVert;
extern const char* const depthFrag;
extern const char* const skyVert;
extern const char* const skyFrag;
extern const char* const particleVert;
extern const char* const particleFrag;
// The interface from ImGui's draw lists.
extern const char* const uiVert;
extern const char* const uiFrag;

} // namespace engine::shaders
