// The population of the real gameplay scene: people, points and boxes in the level, reinforcements on schedule.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "content/gameplay/LevelTable.h"
#include "content/gameplay/Population.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Widgets.h"
#include "game/city/GettingSpawnPoints.h"
#include "game/city/PadestrianHandler.h"
#include "game/core/Tags.h"
#include "tests/support/GameFixture.h"

using testing_support::GameFixture;

TEST(PopulationScenario, LevelOneHasItsPeopleAndAnEnemyGroupArrivesFiveSecondsIntoPlay)
{
    GameFixture f;
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.frame();
    auto& rt = f.runtime();
    engine::GameObject& hero = f.object("Player");
    // The hero's body arrives with the locomotion work; a capsule lets the people notice it.
    if (!hero.getComponent<engine::Collider>())
        hero.addComponent<engine::CharacterController>(1.5f, 7.0f, glm::vec3(0, 3.5f, 0));
    ASSERT_TRUE(hero.getComponent<game::GettingSpawnPoints>());

    const auto& level = content::levelTable()[0];
    auto people = rt.findAllWithTag(game::tags::Pedestrians);
    EXPECT_GE(people.size(), static_cast<size_t>(level.targetPadestrians));
    for (auto* p : people) {
        EXPECT_EQ(p->path().rfind("Level1/", 0), 0u) << "only the chosen level's people are out";
        EXPECT_LT(glm::distance(p->transform().position(), level.start), 75.0f);
    }
    EXPECT_GE(rt.findAllWithTag(game::tags::PoliceSpawnPoints).size(), 1u);
    EXPECT_GE(rt.findAllWithTag(game::tags::EnemySpawnPoint).size(), 1u);
    EXPECT_TRUE(rt.findAllWithTag(game::tags::EnemyRobots).empty());

    f.confirmMission(); // its typing runs in game time too, so less than five seconds have gone
    f.frame(5 * 60 + 5);
    EXPECT_EQ(f.logCount("Length of Enemy Array is: 0"), 1u);
    auto groups = rt.findAllWithTag(game::tags::EnemyRobots);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_FALSE(groups[0]->children().empty());

    // Walking the hero to a pedestrian sets it running; a kill counts down the level's people.
    engine::GameObject& walker = *people.front();
    hero.transform().setPosition(walker.transform().position() + glm::vec3(4, 0, 0));
    f.frame(10);
    EXPECT_TRUE(walker.getComponent<game::PadestrianHandler>()->running());
    const int before = game::StaticClass::of(f.runtime()).targetPeople;
    walker.getComponent<game::PadestrianHandler>()->Death();
    EXPECT_EQ(game::StaticClass::of(f.runtime()).targetPeople, before - 1);

    for (const auto& line : rt.log().lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}
