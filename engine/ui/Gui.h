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

void drawTexture(const ScreenRect& rect, TextureRef texture, glm::vec4 tint = glm::vec4(1.0f));
void drawBox(const ScreenRect& rect, glm::vec4 color);
void label(const ScreenRect& rect, std::string text, float fontSize = 20.0f, glm::vec4 color = glm::vec4(1.0f));

// The commands of the last OnGUI pass; the UI system clears them as each frame's pass begins.
std::vector<Command>& commands();

} // namespace engine::gui
