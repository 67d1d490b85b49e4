// Vitals: loss checks first, then regeneration and decay by game time.
#include "game/level/HealthStaminaHandler.h"

#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"
#include "game/combat/DamageManager.h"
#include "game/core/FlagRegistry.h"
#include "game/core/Tags.h"
#include "game/host/HostActivity.h"
#include "game/level/LevelHandler.h"

namespace game {

// Ends play when the health, stamina or Exp bar is empty, then moves all four bars a little each
// frame. Each of the three has a flag raised at its loss, so the stopped game does not lose again
// on every later frame. The flags come down in Start, in ResetScene, or in
// GameOverChoices::ContinuePlay after a refill. A revive goes out through YesAddhealth and comes
// back through AddHealthMethod, while ResetScene sets up the play again without reloading the
// scene.
void HealthStaminaHandler::reflect(engine::ClassInfo& info)
{
    info.method<&HealthStaminaHandler::YesAddhealth>("YesAddhealth")
        .method<&HealthStaminaHandler::AddHealthMethod>("AddHealthMethod")
        .method<&HealthStaminaHandler::NoAddhealth>("NoAddhealth")
        .method<&HealthStaminaHandler::ResetScene>("ResetScene")
        .field("HealthBar", &HealthStaminaHandler::HealthBar)
        .field("StaminaBar", &HealthStaminaHandler::StaminaBar)
        .field("ExpBar", &HealthStaminaHandler::ExpBar)
        .field("Stars", &HealthStaminaHandler::Stars)
        .field("GameOverPanel", &HealthStaminaHandler::GameOverPanel)
        .field("healthCalled", &HealthStaminaHandler::healthCalled)
        .field("StaminaCalled", &HealthStaminaHandler::StaminaCalled)
        .field("ExpCalled", &HealthStaminaHandler::ExpCalled)
        .field("Player", &HealthStaminaHandler::Player)
        .field("PlayerCar", &HealthStaminaHandler::PlayerCar)
        .field("PlayerPosition", &HealthStaminaHandler::PlayerPosition)
        .field("PausePanel", &HealthStaminaHandler::PausePanel)
        .field("GamePlay", &HealthStaminaHandler::GamePlay)
        .field("MainCamera", &HealthStaminaHandler::MainCamera)
        .field("CarCanvas", &HealthStaminaHandler::CarCanvas)
        .field("RobotCanvas", &HealthStaminaHandler::RobotCanvas);
}

void HealthStaminaHandler::Start() { healthCalled = StaminaCalled = ExpCalled = false; }

void HealthStaminaHandler::Update()
{
    // The flag comes by reference, so raising it here closes that bar's test below. Two bars empty
    // in one frame both raise their flags and share the one panel.
    auto lose = [this](bool& called) {
        called = true;
        runtime().time().setTimeScale(0.0f);
        GameOverPanel->setActive(true);
    };
    if (HealthBar->fillAmount() <= 0.0f && !healthCalled)
        lose(healthCalled);
    if (StaminaBar->fillAmount() <= 0.0f && !StaminaCalled)
        lose(StaminaCalled);
    if (ExpBar->fillAmount() <= 0.0f && !ExpCalled)
        lose(ExpCalled);
    const float dt = runtime().time().deltaTime();
    // At 0.01 a second, a full Stars bar falls to half in 50 s; it has no loss test above.
    HealthBar->addFill(0.01f * dt);
    StaminaBar->addFill(0.01f * dt);
    ExpBar->addFill(0.01f * dt);
    Stars->addFill(-0.01f * dt);
}

void HealthStaminaHandler::YesAddhealth()
{
    logInfo("回复血量");
    HostActivityCall(runtime(), "HealthRe");
}

// Refills health alone and leaves healthCalled set and time stopped. GameOverChoices then sees the
// bar above 0.1 and, if the other two are as well, offers the way back to play.
void HealthStaminaHandler::AddHealthMethod() { HealthBar->setFillAmount(1.0f); }

void HealthStaminaHandler::NoAddhealth() {}

void HealthStaminaHandler::ResetScene()
{
    auto& rt = runtime();
    CarCanvas->setActive(false);
    RobotCanvas->setActive(true);

    // References rather than raw pointers, since the clearing below may destroy objects that own
    // some of these sources; tryGet then skips them.
    std::vector<engine::Ref<engine::AudioSource>> muted;
    for (auto* source : rt.findObjectsOfType<engine::AudioSource>()) {
        source->mute = true;
        muted.emplace_back(source);
    }

    PlayerCar->setActive(false);
    if (auto hp = PlayerCar->getComponent<DamageManager>())
        hp->restore();
    Player->setActive(true);
    Player->transform().setPosition(PlayerPosition->transform().position());
    Player->transform().setRotation(PlayerPosition->transform().rotation());

    // Flags and bars change together: a lowered flag with its bar still empty would bring the loss
    // back at the next Update.
    healthCalled = StaminaCalled = ExpCalled = false;
    HealthBar->setFillAmount(1.0f);
    StaminaBar->setFillAmount(1.0f);
    ExpBar->setFillAmount(1.0f);

    // Clearing comes before PlaceOwedEnemies, or fresh copies bearing one of these tags would be
    // destroyed with the old ones.
    for (const engine::Name& tag : {tags::Enemy, tags::PoliceCar, tags::PoliceMan})
        for (auto* o : rt.findAllWithTag(tag))
            rt.destroy(*o);
    // Pedestrians stay: the people counter keeps its value, so hiding them would leave it unreachable.
    for (auto* o : rt.findAllWithTag(tags::EnemyRobots))
        rt.destroy(*o);
    // The enemy counter is left as it was: the level puts back the enemies it still asks for.
    for (auto* level : rt.findObjectsOfType<LevelHandler>())
        level->PlaceOwedEnemies();

    FlagRegistry::clearForReset(rt);

    for (auto& source : muted)
        if (auto* s = source.tryGet())
            s->mute = false;

    auto music = MainCamera->getComponent<engine::AudioSource>();
    music->clip = GamePlay;
    music->play();

    PausePanel->setActive(false);
    GameOverPanel->setActive(false);
}

} // namespace game
