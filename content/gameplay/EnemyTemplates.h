// Enemy templates placed by the levels, found by name.
#pragma once

#include <string_view>

#include "engine/scene/Prefab.h"

namespace content {

// The template of that name; null for an unknown name.
engine::PrefabRef enemyTemplate(std::string_view kind);

} // namespace content
