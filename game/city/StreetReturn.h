// On the city: whatever falls below the streets (a body, a walker) is put back on the nearest street.
#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace game {

class StreetReturn : public engine::Behaviour<StreetReturn> {
public:
    static constexpr std::string_view className = "StreetReturn";
    static void reflect(engine::ClassInfo& info);

    // Below this height a thing has fallen out of the city.
    float floor = -10.0f;
    // The ground it is put back on: x and z inside these, on a street line (x or z a multiple of
    // streetPitch), lift above the surface found there.
    glm::vec3 areaMin{-200.0f, 0.0f, -200.0f};
    glm::vec3 areaMax{200.0f, 0.0f, 200.0f};
    float streetPitch = 40.0f;
    float lift = 1.0f;
    // Seconds of game time between two looks; a fall takes longer than this to matter.
    float every = 0.25f;

    void Update() override;

private:
    glm::vec3 streetPointNear(glm::vec3 p) const;
    void putBack(engine::GameObject& fallen);
    float sinceLook_ = 0.0f;
};

} // namespace game
