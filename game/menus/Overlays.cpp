// Self-hiding overlays and the back key.
#include "game/menus/Overlays.h"

#include "engine/input/Input.h"
#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiRect.h"
#include "game/menus/CharacterSelectionHandler.h"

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
    // The pad's B is its way back, as Escape is the keyboard's.
    if (!runtime().input().getKeyDown("Escape") && !runtime().input().getKeyDown("PadB"))
        return;
    for (const auto& cover : covers)
        if (cover.tryGet() && cover->activeInHierarchy())
            return;
    exitScreen->setActive(true);
}

void LockNotice::reflect(engine::ClassInfo& info) { info.method<&LockNotice::Explain>("Explain"); }

void LockNotice::OnEnable()
{
    if (!hint_.empty())
        text->setText(hint_);
}

void LockNotice::Explain(int32_t level)
{
    if (hint_.empty())
        hint_ = text->text();
    const std::string n = std::to_string(level), before = std::to_string(level - 1);
    text->setText("第" + n + "关未解锁:先通过第" + before + "关 / Level " + n + " is locked: win level " + before + " first");
    // Shown again, so that its two seconds start over.
    guide->setActive(false);
    guide->setActive(true);
}

void ShownCard::Update()
{
    const int shown = shop->shownCharacter();
    for (size_t i = 0; i < marks.size(); ++i)
        if (engine::GameObject* m = marks[i].tryGet()) {
            m->setActive(static_cast<int>(i) == shown);
            if (engine::GameObject* card = m->parent())
                card->getComponent<engine::UiRect>()->color = static_cast<int>(i) == shown ? lit : plain;
        }
}

} // namespace game
