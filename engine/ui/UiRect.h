// Where an interface element sits on the canvas: anchors in 0..1 of the parent, offsets in pixels
// of the reference resolution, so layouts keep their place on any screen size. (0,0) is the parent's
// bottom-left corner and positions grow upwards, as designers place things.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"

namespace engine {

class UiRect : public Behaviour<UiRect> {
public:
    static constexpr std::string_view className = "UiRect";
    static void reflect(ClassInfo&) {}
    ~UiRect() override;

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    // Position of the pivot relative to the anchors, and size when the anchors meet (pixels).
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 30.0f};
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    int order = 0; // drawn after siblings with a lower order

    void place(glm::vec2 aMin, glm::vec2 aMax, glm::vec2 position, glm::vec2 size)
    {
        anchorMin = aMin;
        anchorMax = aMax;
        anchoredPosition = position;
        sizeDelta = size;
    }

    // The canvas keeps the enabled ones.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiSystem;
    bool registered_ = false;
};

// On an interface subtree that may be put out of sight without deactivating it: a hidden group is neither
// drawn nor tapped, while its components go on running (keys still reach what its controls drive).
class UiGroup : public Behaviour<UiGroup> {
public:
    static constexpr std::string_view className = "UiGroup";
    static void reflect(ClassInfo&) {}
    bool visible = true;
};

} // namespace engine
