// Pieces that small hand-built game scenes share: a ground slab, and the vitals handler with its bars.
#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Widgets.h"
#include "game/level/HealthStaminaHandler.h"

namespace testing_support {

// A 400 m slab whose top is y = 0.
inline engine::GameObject& addGround(engine::Runtime& rt)
{
    auto& ground = rt.createObject("Ground");
    ground.transform().setPosition({0, -1, 0});
    ground.addComponent<engine::BoxCollider>(glm::vec3(400, 2, 400));
    return ground;
}

// The object tagged "HealthHandler" with a handler, its four bars (full) and a lose panel.
inline game::HealthStaminaHandler& addVitals(engine::Runtime& rt)
{
    auto& hh = rt.createObject("HealthHandler");
    hh.setTag("HealthHandler");
    auto& vitals = hh.addComponent<game::HealthStaminaHandler>();
    for (auto* bar : {&vitals.HealthBar, &vitals.StaminaBar, &vitals.ExpBar, &vitals.Stars})
        *bar = &rt.createObject("Bar", &hh).addComponent<engine::Image>();
    vitals.GameOverPanel = &rt.createObject("GameOver");
    return vitals;
}

} // namespace testing_support
