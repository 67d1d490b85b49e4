// Enemy templates placed by the levels, found by name.
#pragma once

#include <string_view>

#include "engine/scene/Prefab.h"

namespace content {

// The template of that name; null for an unknown name.
engine::PrefabRef enemyTemplate(std::string_view kind);

// The gunner that holds its post rather than walk at the hero: the one that may stand on a roof.
inline constexpr std::string_view kRoofTemplate = "EnemySentry";
inline bool enemyHoldsARoof(std::string_view kind) { return kind == kRoofTemplate; }

} // namespace content
