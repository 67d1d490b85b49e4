// Lose-panel choices.
#include "game/level/GameOverChoices.h"

#include "engine/messages/Fields.h"
#include "engine/platform/HostBridge.h"
#include "engine/runtime/Runtime.h"
#include "game/core/Tags.h"
#include "game/level/HealthStaminaHandler.h"

namespace game {

namespace {
// The frame a bar runs out still regenerates a sliver into it: play goes on only with a real refill (a revive).
constexpr float kEnoughToGoOn = 0.1f;

bool allFilled(const HealthStaminaHandler& v)
{
    return v.HealthBar->fillAmount() > kEnoughToGoOn && v.StaminaBar->fillAmount() > kEnoughToGoOn &&
           v.ExpBar->fillAmount() > kEnoughToGoOn;
}
} // namespace

void GameOverChoices::reflect(engine::ClassInfo& info)
{
    info.method<&GameOverChoices::ContinuePlay>("ContinuePlay")
        .field("Revive", &GameOverChoices::Revive)
        .field("Continue", &GameOverChoices::Continue);
}

HealthStaminaHandler& GameOverChoices::vitals()
{
    return *runtime().findWithTag(tags::HealthHandler)->getComponent<HealthStaminaHandler>();
}

void GameOverChoices::OnEnable() { refresh(); }
void GameOverChoices::Update() { refresh(); }

void GameOverChoices::refresh()
{
    HealthStaminaHandler& v = vitals();
    // The video refills health only: worth asking for when health alone ran out and a host can play it.
    const bool healthAloneEmpty = v.HealthBar->fillAmount() <= kEnoughToGoOn &&
                                  v.StaminaBar->fillAmount() > kEnoughToGoOn && v.ExpBar->fillAmount() > kEnoughToGoOn;
    Revive->setActive(healthAloneEmpty && runtime().host().showsRewardedVideo());
    Continue->setActive(allFilled(v));
}

void GameOverChoices::ContinuePlay()
{
    HealthStaminaHandler& v = vitals();
    if (!allFilled(v))
        return;
    v.healthCalled = v.StaminaCalled = v.ExpCalled = false;
    runtime().time().setTimeScale(1.0f);
    gameObject().setActive(false);
}

} // namespace game
