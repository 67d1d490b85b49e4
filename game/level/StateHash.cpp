// Adds what the engine's hash cannot see to it; in level/, above the core and the level parts it reads.
#include "game/level/StateHash.h"

#include <cstdio>

#include "engine/platform/Fnv.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/StateHash.h"
#include "game/core/StaticClass.h"
#include "game/level/HealthStaminaHandler.h"

namespace game {

// Folds values into one running FNV hash, starting from the engine's own and ending with four bar
// fills for each vitals handler, inactive ones included. Each step depends on the ones before, so
// adding, dropping or reordering a value changes every result.
uint64_t stateHash(engine::Runtime& runtime)
{
    engine::Fnv f;
    f.value(engine::stateHash(runtime));
    f.value(StaticClass::of(runtime).levelIndex);
    f.value(StaticClass::of(runtime).characterIndex);
    f.value(StaticClass::of(runtime).targetEnemies);
    f.value(StaticClass::of(runtime).targetDestruction);
    f.value(StaticClass::of(runtime).targetPeople);
    f.value(StaticClass::of(runtime).volume);
    f.value(StaticClass::of(runtime).music);
    for (HealthStaminaHandler* vitals : runtime.findObjectsOfType<HealthStaminaHandler>(true)) {
        for (const auto* bar : {&vitals->HealthBar, &vitals->StaminaBar, &vitals->ExpBar, &vitals->Stars}) {
            const engine::Image* image = bar->tryGet();
            // An unset bar still adds a value, so it does not hash like a bar at 0.
            f.value(image ? image->fillAmount() : -1.0f);
        }
    }
    return f.h;
}

std::string hashText(uint64_t hash)
{
    // Sixteen digits and the closing zero; short values are padded, so 255 gives 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace game
