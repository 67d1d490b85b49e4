// The immediate-mode pass: what OnGUI code draws this frame, in window pixels from the top-left corner.
#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"

namespace engine::gui {

struct Command {
    enum class Kind { Texture, Box, Label } kind;
    ScreenRect rect;
    TextureRef texture;
    glm::vec4 color{1.0f};
    std::string text;
    float fontSize = 20.0f;
};

// Into the runtime's own record: two runtimes never draw into each other's.
void drawTexture(Runtime& runtime, const ScreenRect& rect, TextureRef texture, glm::vec4 tint = glm::vec4(1.0f));
void drawBox(Runtime& runtime, const ScreenRect& rect, glm::vec4 color);
void label(Runtime& runtime, const ScreenRect& rect, std::string text, float fontSize = 20.0f,
           glm::vec4 color = glm::vec4(1.0f));

// The commands of the runtime's last OnGUI pass; its UI system clears them as each frame's pass begins.
const std::vector<Command>& commands(Runtime& runtime);

} // namespace engine::gui
