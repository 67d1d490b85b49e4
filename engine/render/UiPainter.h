// Paints the interface's draw lists into Dear ImGui draw lists (private to the engine's backends).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

struct ImDrawData;
struct ImDrawList;

namespace engine {

class UiPainter {
public:
    // Turns a texture into the backend's handle (a GL texture name), or 0 when it has none.
    using TextureHandle = std::function<uintptr_t(const Texture&)>;

    UiPainter();
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Opens a picture: loads glyphs the texts need (rebuilding the atlas only when one is missing) and
    // paints the retained interface under everything drawn later.
    void begin(glm::ivec2 screen, float dt, const UiDrawList& retained, const TextureHandle& handle);
    // Adds the immediate pass on top and closes the picture; the result stays valid until the next begin.
    ImDrawData* end(const UiDrawList& immediate, const TextureHandle& handle);
    bool open() const noexcept { return open_; }

    // Set by the backend: uploads a new font atlas and returns its handle, replacing the last one. The atlas is
    // white; its rows hold only each texel's coverage, its alpha.
    std::function<uintptr_t(const uint8_t* alpha, int width, int height)> uploadAtlas;
    // Seconds the last atlas build took.
    double lastFontLoadSeconds() const noexcept { return fontSeconds_; }

private:
    void paint(ImDrawList* dl, const UiDrawList& list, const TextureHandle& handle, bool solidWithout);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool open_ = false;
    double fontSeconds_ = 0.0;
    std::vector<std::pair<std::string, float>> lastLabels_; // the last immediate pass's texts and sizes
};

} // namespace engine
