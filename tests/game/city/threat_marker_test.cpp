// Every enemy of the gameplay scene, placed by the level or brought by the spawner, carries the marker that
// shows over it while the hero is near; the hero flown with the player's keys.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/core/Tags.h"
#include "tests/support/Flying.h"

using namespace testing_support;

namespace {

// The marker's arrow over an enemy, or null when it carries none.
engine::GameObject* arrowOf(engine::GameObject& enemy)
{
    engine::GameObject* marker = enemy.findChild("ThreatMarker");
    return marker ? marker->findChild("Arrow") : nullptr;
}

} // namespace

TEST(ThreatMarker, EnemiesOfASpawnedGroupShowItAsTheLevelsOwnDo)
{
    HeroPlay p;
    // The first group arrives 5 s into the level, at a spawn point near the start.
    ASSERT_TRUE(playUntil(p, 10.0f, [&] { return !p.runtime().findAllWithTag(game::tags::EnemyRobots).empty(); }));
    engine::GameObject& group = *p.runtime().findAllWithTag(game::tags::EnemyRobots)[0];
    for (auto* enemy : p.runtime().findAllWithTag(game::tags::Enemy)) {
        ASSERT_NE(arrowOf(*enemy), nullptr) << enemy->name() << " carries a marker";
        EXPECT_FALSE(arrowOf(*enemy)->activeInHierarchy()) << enemy->name() << ": the hero is far off yet";
    }

    ASSERT_TRUE(takeOff(p));
    flyOver(p, group.transform().position(), 36.0f);
    const glm::vec3 hero = p.heli().transform().position();
    int near = 0;
    for (engine::GameObject* member : group.children()) {
        if (!member->compareTag(game::tags::Enemy) || !member->activeInHierarchy())
            continue;
        ASSERT_LT(glm::distance(member->transform().position(), hero), 55.0f) << member->name();
        ++near;
        engine::GameObject* arrow = arrowOf(*member);
        ASSERT_NE(arrow, nullptr) << member->name() << " of the spawned group carries a marker";
        EXPECT_TRUE(arrow->activeInHierarchy()) << member->name() << ": the hero is near";
    }
    EXPECT_GT(near, 0);
}
