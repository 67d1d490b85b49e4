// An officer's shots at the hero in the game as it is built: hits only while time runs.
#include <gtest/gtest.h>

#include "content/gameplay/Population.h"
#include "engine/ui/Widgets.h"
#include "game/level/HealthStaminaHandler.h"
#include "tests/game/GameFixture.h"

using testing_support::GameFixture;

TEST(OfficerFire, HitsLandAndAreLoggedOnlyWhileTimeRuns)
{
    GameFixture f;
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.frame();
    const glm::vec3 at = f.object("Player").transform().position();
    content::makeOfficer(f.runtime(), at + glm::vec3(-12, 0, 0)); // inside its alert and pistol range
    auto& health = *f.object("HealthHandler").getComponent<game::HealthStaminaHandler>()->HealthBar;
    for (int i = 0; i < 300 && f.logCount("PlayerHitted") < 2; ++i)
        f.frame();
    ASSERT_EQ(f.logCount("PlayerHitted"), 2u) << "the officer never hit the hero";

    f.click("Pause");
    const float held = health.fillAmount();
    f.frame(120);
    EXPECT_EQ(f.logCount("PlayerHitted"), 2u);
    EXPECT_EQ(health.fillAmount(), held);

    f.click("Resume");
    f.frame();
    EXPECT_GT(f.logCount("PlayerHitted"), 2u); // the same shots land again once time runs
}
