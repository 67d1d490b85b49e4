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
    // Two killing hits in one frame both report the death; the enemy still counts once.
    if (gameObject().compareTag(tags::Enemy) && !counted_) {
        counted_ = true;
        StaticClass::countDown(StaticClass::of(runtime()).targetEnemies);
    }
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
