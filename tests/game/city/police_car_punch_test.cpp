// A police car in the gameplay scene as the game builds it, punched with the player's key.
#include <gtest/gtest.h>

#include "content/gameplay/Population.h"
#include "engine/input/Input.h"
#include "tests/support/Flying.h"

using namespace testing_support;

// The fist that strikes a police car is logged by the car's punch effect, and once more five seconds later.
TEST(PoliceCarPunch, TheCarsPunchEffectLogsTheBlowAndAgainFiveSecondsLater)
{
    HeroPlay p;
    engine::GameObject& hero = p.robot();
    // Arrived as the spawner brings it, just ahead of the hero.
    p.runtime().instantiate(*content::policeCarTemplate(p.runtime()),
                            hero.transform().position() + hero.transform().forward() * 4.5f);
    p.frame();
    ASSERT_EQ(p.logCount("Traffice Car Hitted"), 0u);
    for (int i = 0; i < 3 && p.logCount("Traffice Car Hitted") == 0; ++i) {
        p.runtime().input().press("L");
        playFor(p, 1.0f);
    }
    ASSERT_GT(p.logCount("Traffice Car Hitted"), 0u) << "the punch reached the car";
    EXPECT_EQ(p.logCount("Enabled Called"), 0u);
    const double struck = p.runtime().time().time();
    playUntil(p, 8.0f, [&] { return p.logCount("Enabled Called") > 0; });
    EXPECT_GT(p.logCount("Enabled Called"), 0u);
    EXPECT_NEAR(p.runtime().time().time() - struck, 5.0, 1.1);
}
