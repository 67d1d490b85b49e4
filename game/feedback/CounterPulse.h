// A counter on the screen that swells and flashes for a moment each time its number changes.
#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/scene/Component.h"

namespace game {

class CounterPulse : public engine::Behaviour<CounterPulse> {
public:
    static constexpr std::string_view className = "CounterPulse";
    static void reflect(engine::ClassInfo& info);

    // How much larger the text grows at the pulse's height, and the colour it flashes.
    float grow = 0.6f;
    glm::vec4 flashColour{1.0f, 0.85f, 0.2f, 1.0f};
    float seconds = 0.6f;

    float pulse() const noexcept { return pulse_; }
    void Start() override;
    void Update() override;

private:
    std::string last_;
    float baseSize_ = 0.0f;
    glm::vec4 baseColour_{1.0f};
    float pulse_ = 0.0f;
};

} // namespace game
