// Remaining targets and the self-hiding hint.
#include "game/level/StatsHandler.h"

#include <string>

#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"
#include "game/core/StaticClass.h"

namespace game {

// Copies three remaining-target counters from StaticClass into their texts on each update, and
// separately hides a hint object by a timer that starts when it is enabled.
void StatsHandler::reflect(engine::ClassInfo& info)
{
    info.field("robotsLeft", &StatsHandler::robotsLeft)
        .field("installmentsLeft", &StatsHandler::installmentsLeft)
        .field("padestriansLeft", &StatsHandler::padestriansLeft);
}

void StatsHandler::Update()
{
    // Zero is still written, so a finished target reads 0 and does not keep its last count.
    if (StaticClass::of(runtime()).targetEnemies >= 0)
        robotsLeft->setText(std::to_string(StaticClass::of(runtime()).targetEnemies));
    if (StaticClass::of(runtime()).targetDestruction >= 0)
        installmentsLeft->setText(std::to_string(StaticClass::of(runtime()).targetDestruction));
    if (StaticClass::of(runtime()).targetPeople >= 0)
        padestriansLeft->setText(std::to_string(StaticClass::of(runtime()).targetPeople));
}

// OnEnable schedules HideText by this registered name, so the two strings must stay equal.
void hideHealthText::reflect(engine::ClassInfo& info) { info.method<&hideHealthText::HideText>("HideText"); }

void hideHealthText::OnEnable() { invoke("HideText", 5.0f); }

void hideHealthText::HideText() { gameObject().setActive(false); }

} // namespace game
