// The helicopter under enemy fire in the gameplay scene as the game builds it, flown with the player's keys.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "game/combat/DamageManager.h"
#include "tests/support/Flying.h"

namespace {

using namespace testing_support;

size_t errorLines(HeroPlay& p)
{
    size_t n = 0;
    for (const auto& l : p.runtime().log().lines())
        n += l.level == engine::LogLevel::Error ? 1 : 0;
    return n;
}

} // namespace

// Level 1's two gunners stand ahead of the start. The player takes off, flies low up to them and hovers in
// their fire: the helicopter's hit points run down and it is shot down before the health bar empties.
// Then the game stands still under the panel, and nothing goes wrong every frame.
TEST(ShotDown, HoveringInTheGunnersFireBringsTheHelicopterDown)
{
    HeroPlay p;
    ASSERT_TRUE(takeOff(p));
    auto& hp = *p.heli().getComponent<game::DamageManager>();
    const int full = hp.HP;
    holdUntil(p, "W", 5.0f, [&] { return p.heli().transform().position().z > -20.0f; });

    playUntil(p, 8.0f, [&] { return p.shown("Canvas/GameOverPanel"); });
    EXPECT_LT(hp.HP, full) << "the gunners' shots hurt the helicopter";
    ASSERT_TRUE(playUntil(p, 40.0f, [&] { return p.shown("Canvas/levelFail") || p.shown("Canvas/GameOverPanel"); }));
    EXPECT_TRUE(p.shown("Canvas/levelFail"));
    EXPECT_FALSE(p.shown("Canvas/GameOverPanel")) << "the helicopter falls before the health bar runs out";
    EXPECT_EQ(p.timeScale(), 0.0f);

    const size_t errors = errorLines(p);
    p.frame(120);
    EXPECT_EQ(errorLines(p), errors) << "with the helicopter gone, the enemies wait quietly under the panel";
}
