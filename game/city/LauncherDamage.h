// How the game's guns hand harm on: a launcher's hit becomes "ApplyDamage" with a DamagePackage.
#pragma once

#include "kits/flight/WeaponLauncher.h"

namespace game {

// Sends "ApplyDamage" {damage, owner} to the struck object and up its parents; nobody need answer.
void sendApplyDamage(const kits::WeaponHit& hit);

// Makes this launcher deliver its hits as "ApplyDamage".
inline void deliverDamage(kits::WeaponLauncher& launcher) { launcher.onHit = sendApplyDamage; }

} // namespace game
