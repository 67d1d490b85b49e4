// The record every attack delivers with "ApplyDamage": how much, and who dealt it.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace game {

struct DamagePackage {
    static constexpr std::string_view className = "DamagePackage";
    int32_t Damage = 0;
    engine::Ref<engine::GameObject> Owner; // the killer passed on with "OnDead"; may be none
};

} // namespace game
