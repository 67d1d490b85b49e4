// Launcher hits as damage messages.
#include "game/city/LauncherDamage.h"

#include "engine/messages/Messages.h"
#include "game/combat/DamagePackage.h"
#include "game/combat/Names.h"

namespace game {

// Forwards a launcher's hit as a damage message carrying amount and owner, and drops a hit that
// has no target to receive it.
void sendApplyDamage(const kits::WeaponHit& hit)
{
    if (!hit.target)
        return;
    engine::sendUpwards(*hit.target, names::ApplyDamage, DamagePackage{hit.damage, hit.owner},
                        engine::Receiver::NotRequired);
}

} // namespace game
