// Death notifications.
#include "game/combat/DeathHandlers.h"

#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"
#include "game/core/StaticClass.h"
#include "game/core/Tags.h"

namespace game {

void EnemyDead::OnDead(const engine::Ref<engine::GameObject>& killer)
{
    if (killer)
        kits::FlightOnDead::OnDead(killer);
    if (gameObject().compareTag(tags::Enemy))
        StaticClass::targetEnemies -= 1;
}

void PlayerDead::reflect(engine::ClassInfo& info)
{
    kits::FlightOnDead::reflect(info);
    info.field("levelFail", &PlayerDead::levelFail);
}

void PlayerDead::OnDead(const engine::Ref<engine::GameObject>& killer)
{
    levelFail->setActive(true);
    runtime().time().setTimeScale(0.0f);
    kits::FlightOnDead::OnDead(killer);
}

} // namespace game
