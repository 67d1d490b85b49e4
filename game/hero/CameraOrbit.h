// Lets the player turn the follow camera about the hero with the mouse, the right stick or the turn keys.
// In shooting mode the follow camera is off and the aim takes the same inputs instead.
#pragma once

#include <string_view>

#include "engine/scene/Component.h"

namespace game {

class CameraOrbit : public engine::Behaviour<CameraOrbit> {
public:
    static constexpr std::string_view className = "CameraOrbit";
    static void reflect(engine::ClassInfo& info);

    void Update() override;
};

} // namespace game
