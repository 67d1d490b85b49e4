// The animator parameters the game's components set and read, interned once. The locomotion's own
// (Speed, Grounded, Jump, Punch, Fire, ...) are the kits'.
#pragma once

#include "engine/messages/Name.h"
#include "kits/common/AnimatorParams.h"

namespace game::params {

using namespace kits::params;
inline const engine::Name Die{"Die"};
inline const engine::Name Walk{"Walk"};
inline const engine::Name Run{"Run"};
inline const engine::Name GunFire{"GunFire"};
inline const engine::Name SprintAnim{"SprintAnim"};
inline const engine::Name SprintEnd{"SprintEnd"};
inline const engine::Name FireFalse{"FireFalse"};
inline const engine::Name Attack{"Attack"};

} // namespace game::params
