// The game's flags in one table: each names its owner's per-runtime field and whether the scene reset clears
// it. Here, above every owner, rather than registered by each at start-up, where a unit the linker left out
// would drop its flags and the order would follow the link.
#include "game/city/GettingSpawnPoints.h"
#include "game/core/FlagRegistry.h"
#include "game/hero/FireManagerScript.h"
#include "game/hero/MeleeStrikes.h"

namespace game {

const std::vector<FlagEntry>& FlagRegistry::all()
{
    using Fire = FireManagerScript::Shared;
    static const std::vector<FlagEntry> table = {
        flagField("JumpHandler", "JumpHappened", &JumpHandler::Shared::JumpHappened, true),
        flagField("PunchHandler", "PunchOccured", &PunchHandler::Shared::PunchOccured, true),
        flagField("FireManagerScript", "ShouldKick", &Fire::ShouldKick, true),
        flagField("FireManagerScript", "StartShooting", &Fire::StartShooting, false),
        flagField("FireManagerScript", "AnimationEnd", &Fire::AnimationEnd, true),
        flagField("FireManagerScript", "currentGun", &Fire::currentGun, false),
        flagField("GettingSpawnPoints", "DestructionStarted", &GettingSpawnPoints::Shared::DestructionStarted, true),
    };
    return table;
}

} // namespace game
