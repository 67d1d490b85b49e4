// Self-hiding overlays and the back key.
#include "game/menus/Overlays.h"

#include "engine/input/Input.h"
#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"

namespace game {

void GuideControls::reflect(engine::ClassInfo& info) { info.method<&GuideControls::Disable>("Disable"); }

void GuideControls::OnEnable()
{
    // A showing restarts the two seconds; an older pending hide must not cut the new one short.
    cancelInvoke("Disable");
    invoke("Disable", 2.0f);
}

void GuideControls::Disable() { gameObject().setActive(false); }

void LowCashHandler::reflect(engine::ClassInfo& info) { info.method<&LowCashHandler::Disable>("Disable"); }

void LowCashHandler::OnEnable()
{
    cancelInvoke("Disable");
    invoke("Disable", 2.0f);
}

void LowCashHandler::Disable() { gameObject().setActive(false); }

void ExitKey::reflect(engine::ClassInfo& info)
{
    info.field("exitScreen", &ExitKey::exitScreen).field("covers", &ExitKey::covers);
}

void ExitKey::Update()
{
    if (!runtime().input().getKeyDown("Escape"))
        return;
    for (const auto& cover : covers)
        if (cover.tryGet() && cover->activeInHierarchy())
            return;
    exitScreen->setActive(true);
}

} // namespace game
