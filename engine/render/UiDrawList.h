// What the interface hands the renderer to draw: plain shapes, images and texts in window pixels from the
// top-left corner, painted in order. The renderer knows nothing of widgets; the interface nothing of drawing.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace engine {

struct UiDrawItem {
    enum class Kind : uint8_t {
        Rect,   // min..max filled, corners rounded by `rounding`
        Image,  // `texture` over min..max, uv0..uv1
        Pie,    // a clockwise slice from the top, `fill` of a turn, clipped to min..max
        Circle, // centre `min`, radius `radius`
        Text,   // `text` in min..max: left, centred or right, centred down; Top: at min, wrapped at the width
    };
    enum class Align : uint8_t { Left, Center, Right, Top };
    Kind kind = Kind::Rect;
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec2 uv0{0.0f}, uv1{1.0f};
    glm::vec4 color{1.0f};
    TextureRef texture;
    float rounding = 0.0f;
    float radius = 0.0f;
    int segments = 0;
    float fill = 1.0f;
    std::string text;
    float fontSize = 0.0f;
    Align align = Align::Center;
};

using UiDrawList = std::vector<UiDrawItem>;

// The interface as the renderer sees it: the laid-out controls under the scene's immediate pass on top.
class InterfaceSource {
public:
    virtual ~InterfaceSource() = default;
    // The retained interface, laid out on the renderer's screen.
    virtual void retained(UiDrawList& out) = 0;
    // What the immediate pass recorded this frame, drawn over everything else.
    virtual void immediate(UiDrawList& out) = 0;
};

} // namespace engine
