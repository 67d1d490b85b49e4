// The health box: 0.3 health on pickup, clamped, and back after 60 s of game time, however long the game was paused.
#include <gtest/gtest.h>

#include "content/gameplay/Population.h"
#include "tests/support/CityScene.h"

using city_test::CityScene;

// Drives a health box through pickup, wait and return in a small scene. Each case sets the bar,
// walks the hero onto the box and off again, then steps game time to just before and just after
// the 60 s mark, once with a pause in between.
TEST(HealthBox, PickupAddsClampedHealthAndTheBoxReturnsAfterSixtySecondsOfGameTime)
{
    struct Case {
        float health, after;
        double pausedSeconds;
    };
    // 0.5 + 0.3 gives 0.8, while 0.9 + 0.3 would be 1.2 and is held at 1.0.
    for (Case c : {Case{0.5f, 0.8f, 0.0}, Case{0.9f, 1.0f, 0.0}, Case{0.5f, 0.8f, 100.0}}) {
        CityScene s;
        engine::GameObject& box = content::makeHealthBox(s.rt, {0, 0, 0});
        s.frames(1);
        s.health->setFillAmount(c.health);
        s.placeHero({0.5f, 0, 0});
        s.frames(3);
        EXPECT_FLOAT_EQ(s.health->fillAmount(), c.after);
        EXPECT_FALSE(box.activeSelf());
        // Left standing there, the hero would take the box again on its return.
        s.placeHero(CityScene::kFar);
        const double picked = s.now();
        if (c.pausedSeconds > 0) {
            s.rt.time().setTimeScale(0.0f);
            s.run(c.pausedSeconds);
            EXPECT_FALSE(box.activeSelf()) << "the wait does not run while paused";
            s.rt.time().setTimeScale(1.0f);
        }
        while (s.now() < picked + 59.9)
            s.frames(1);
        EXPECT_FALSE(box.activeSelf());
        s.run(0.2);
        EXPECT_TRUE(box.activeSelf()) << "back 60 s of game time after the pickup";
        EXPECT_FLOAT_EQ(s.health->fillAmount(), c.after) << "nobody picked it up again";
    }
}
