// The lose panel's reset in the gameplay scene as the game builds it: the level goes on and can still be won.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "app/autoplay/AutoplayRun.h"
#include "app/autoplay/Autoplayer.h"
#include "engine/input/Input.h"
#include "engine/messages/Messages.h"
#include "game/combat/DamageManager.h"
#include "game/combat/DamagePackage.h"
#include "game/combat/Names.h"
#include "game/core/StaticClass.h"
#include "game/core/Tags.h"
#include "tests/support/Flying.h"
#include "tests/support/GameFixture.h"

using testing_support::GameFixture;

using testing_support::playUntil;

// Level 1 begun by the game's own bot; then the player walks into the gunners' fire and stands there until
// the level is lost, and taps the panel's reset. The level is back as it was owed: as many enemies stand in
// it as its counter still asks for, and the bot, playing on with a player's inputs, wins it.
TEST(ResetScene, ALevelResetAfterALossCanStillBeWon)
{
    GameFixture f;
    f.playLevel(1);
    app::autoplay::AutoplayPlan plan;
    plan.firstLevel = plan.lastLevel = 1;
    plan.levelTimeLimit = 200.0;
    app::autoplay::Autoplayer bot(*f.rt, plan);
    ASSERT_TRUE(playUntil(f, 5.0f, [&] {
        bot.beforeFrame();
        return f.timeScale() > 0.0f;
    })) << "the bot took the objective's OK";

    auto& input = f.runtime().input();
    engine::GameObject& hero = f.object("Player");
    // Up in the helicopter first, long enough for a gunner's shot to hurt it, and back down.
    engine::GameObject& heli = f.object("PlayerCar");
    auto& heliHp = *heli.getComponent<game::DamageManager>();
    const int32_t fullHeli = heliHp.HP;
    input.press("M");
    ASSERT_TRUE(playUntil(f, 5.0f, [&] { return heli.activeInHierarchy(); }));
    testing_support::playFor(f, 0.5f);
    engine::send(heli, game::names::ApplyDamage, game::DamagePackage{80, engine::Ref<engine::GameObject>()});
    ASSERT_EQ(heliHp.HP, fullHeli - 80);
    input.press("M");
    ASSERT_TRUE(playUntil(f, 5.0f, [&] { return hero.activeInHierarchy() && !heli.activeInHierarchy(); }));

    auto nearestGunner = [&] {
        float d = 1e9f;
        for (auto* e : f.runtime().findAllWithTag(game::tags::Enemy))
            d = std::min(d, glm::distance(e->transform().position(), hero.transform().position()));
        return d;
    };
    input.setKey("W", true);
    playUntil(f, 6.0f, [&] { return nearestGunner() < 22.0f; });
    input.setKey("W", false);
    ASSERT_TRUE(playUntil(f, 60.0f, [&] { return f.shown("Canvas/GameOverPanel"); })) << "lost under fire";
    const int owed = game::StaticClass::of(f.runtime()).targetEnemies;
    ASSERT_GT(owed, 0);

    f.click("ResetScene");
    f.frame(2);
    EXPECT_FALSE(f.shown("Canvas/GameOverPanel"));
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_EQ(game::StaticClass::of(f.runtime()).targetEnemies, owed) << "the reset leaves the counters";
    EXPECT_EQ(heliHp.HP, fullHeli) << "the reset mends the helicopter too";
    EXPECT_GE(static_cast<int>(f.runtime().findAllWithTag(game::tags::Enemy).size()), owed)
        << "the enemies the level still asks for are there to be fought";

    for (long frame = 0; bot.beforeFrame() && frame < 60L * 200; ++frame)
        f.frame();
    ASSERT_EQ(bot.results().size(), 1u);
    EXPECT_TRUE(bot.results()[0].won) << app::autoplay::describe(bot.results()[0]);
    EXPECT_TRUE(bot.succeeded()) << bot.problem();
    EXPECT_GE(game::StaticClass::of(f.runtime()).targetEnemies, 0) << "no enemy counted twice";
}
