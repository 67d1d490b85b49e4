// Message and delayed-call names of damage and destruction, interned once.
#pragma once

#include "engine/messages/Name.h"

namespace game::names {

inline const engine::Name ApplyDamage{"ApplyDamage"};
inline const engine::Name OnDead{"OnDead"};
inline const engine::Name RestoreOnce{"RestoreOnce"};
inline const engine::Name Destruction{"Destruction"};
inline const engine::Name Destroy{"Destroy"};
inline const engine::Name SplitCar{"SplitCar"};

} // namespace game::names
