// Turns its object about a local axis at a steady rate: a tail rotor, a fan. Only the look turns.
#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace game {

class Spinner : public engine::Behaviour<Spinner> {
public:
    static constexpr std::string_view className = "Spinner";
    static void reflect(engine::ClassInfo& info);

    glm::vec3 axis{1.0f, 0.0f, 0.0f};
    float degreesPerSecond = 1440.0f;

    void Update() override;
};

} // namespace game
