// The animator parameters the kits' controllers drive, interned once.
#pragma once

#include "engine/messages/Name.h"

namespace kits::params {

inline const engine::Name H{"H"};
inline const engine::Name V{"V"};
inline const engine::Name Speed{"Speed"};
inline const engine::Name Grounded{"Grounded"};
inline const engine::Name Crouch{"Crouch"};
inline const engine::Name Jump{"Jump"};
inline const engine::Name Punch{"Punch"};
inline const engine::Name Fire{"Fire"};
inline const engine::Name Death{"Death"};

} // namespace kits::params
