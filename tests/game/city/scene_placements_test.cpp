// Small city behaviours where the gameplay scene puts them: police cars that run people over,
// the marker over a level's enemies that shows while the hero is near.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "content/gameplay/Population.h"
#include "game/core/StaticClass.h"
#include "game/core/Tags.h"
#include "tests/support/GameFixture.h"

using testing_support::GameFixture;

TEST(ScenePlacements, APoliceCarArrivingOnAPedestrianKillsItUncountedAndSparesThoseNearby)
{
    GameFixture f;
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.confirmMission();
    f.frame();
    auto& rt = f.runtime();
    auto people = rt.findAllWithTag(game::tags::Pedestrians);
    ASSERT_GE(people.size(), 2u);
    engine::Ref<engine::GameObject> underneath(people[0]);
    // Another stands 10 m off: inside its own notice volume's reach of the car, but not touched.
    people[1]->transform().setPosition(people[0]->transform().position() + glm::vec3(10, 0, 0));
    engine::Ref<engine::GameObject> nearby(people[1]);
    f.frame();
    const int counted = game::StaticClass::of(f.runtime()).targetPeople;

    rt.instantiate(*content::policeCarTemplate(rt), underneath->transform().position());
    f.frame(4 * 60);
    EXPECT_FALSE(underneath.valid()) << "the car runs it over";
    EXPECT_TRUE(nearby.valid());
    EXPECT_EQ(game::StaticClass::of(f.runtime()).targetPeople, counted) << "a contact kill counts nothing";
}

TEST(ScenePlacements, TheLevelsEnemiesAreMarkedWhileTheHeroIsNear)
{
    GameFixture f;
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.frame();
    auto enemies = f.runtime().findAllWithTag(game::tags::Enemy);
    ASSERT_FALSE(enemies.empty());
    engine::GameObject& hero = f.object("Player");
    for (engine::GameObject* enemy : enemies) {
        engine::GameObject* marker = enemy->findChild("ThreatMarker");
        ASSERT_TRUE(marker) << enemy->path();
        engine::GameObject& arrow = *marker->children().front();
        hero.transform().setPosition(enemy->transform().position() + glm::vec3(0, 0, 30));
        f.frame();
        EXPECT_TRUE(arrow.activeSelf()) << enemy->path();
        hero.transform().setPosition(enemy->transform().position() + glm::vec3(0, 0, 150));
        f.frame();
        EXPECT_FALSE(arrow.activeSelf()) << enemy->path();
    }
}
