// Adds what the engine's hash cannot see to it.
#include "game/core/StateHash.h"

#include <cstdio>

#include "engine/platform/Fnv.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/StateHash.h"
#include "game/core/StaticClass.h"
#include "game/level/HealthStaminaHandler.h"

namespace game {

// Starts from the engine's own hash and folds the game's values in one at a time. FNV depends on
// order, so moving, adding or dropping a value changes the hash of an otherwise equal state.
uint64_t stateHash(engine::Runtime& runtime)
{
    engine::Fnv f;
    f.value(engine::stateHash(runtime));
    f.value(StaticClass::levelIndex);
    f.value(StaticClass::characterIndex);
    f.value(StaticClass::targetEnemies);
    f.value(StaticClass::targetDestruction);
    f.value(StaticClass::targetPeople);
    f.value(StaticClass::volume);
    f.value(StaticClass::music);
    for (HealthStaminaHandler* vitals : runtime.findObjectsOfType<HealthStaminaHandler>(true)) {
        for (const auto* bar : {&vitals->HealthBar, &vitals->StaminaBar, &vitals->ExpBar, &vitals->Stars}) {
            // A missing image counts as -1, which keeps it apart from an empty bar, whose fill is
            // 0.
            const engine::Image* image = bar->tryGet();
            f.value(image ? image->fillAmount() : -1.0f);
        }
    }
    return f.h;
}

std::string hashText(uint64_t hash)
{
    // Sixteen hex digits and the terminator; zero padding keeps the length fixed, so 255 ends in
    // 00ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace game
