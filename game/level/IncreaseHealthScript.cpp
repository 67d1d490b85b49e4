// Health box pickup and its delayed return, which runs on while the box is hidden.
#include "game/level/IncreaseHealthScript.h"

#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "game/core/Tags.h"
#include "game/level/HealthStaminaHandler.h"

namespace game {

void IncreaseHealthScript::reflect(engine::ClassInfo& info)
{
    info.method<&IncreaseHealthScript::ShowHealthBox>("ShowHealthBox");
}

void IncreaseHealthScript::OnTriggerEnter(engine::Collider& other)
{
    if (!other.gameObject().compareTag(tags::Player))
        return;
    auto& rt = runtime();
    rt.findWithTag(tags::HealthHandler)->getComponent<HealthStaminaHandler>()->HealthBar->addFill(0.3f);
    invoke("ShowHealthBox", 60.0f);
    gameObject().setActive(false);
}

void IncreaseHealthScript::ShowHealthBox() { gameObject().setActive(true); }

} // namespace game
