// What each level of the real gameplay scene holds against the targets it sets.
#include <gtest/gtest.h>

#include "game/city/PadestrianHandler.h"
#include "game/combat/DamageManager.h"
#include "game/combat/DeathHandlers.h"
#include "game/combat/ObjectDestruction.h"
#include "game/core/StaticClass.h"
#include "game/core/Tags.h"
#include "tests/support/GameFixture.h"

using game::StaticClass;
using testing_support::GameFixture;

namespace {

struct Holdings {
    int towers = 0, enemies = 0, people = 0;
};

bool within(const engine::GameObject& o, const engine::GameObject& group)
{
    for (const engine::GameObject* p = o.parent(); p; p = p->parent())
        if (p == &group)
            return true;
    return false;
}

// Counted in the scene as built, after the level has placed its enemies.
Holdings holdings(GameFixture& f, int level)
{
    Holdings h;
    engine::GameObject& group = f.object("Level" + std::to_string(level));
    for (auto* od : f.runtime().findObjectsOfType<game::ObjectDestruction>())
        if (od->gameObject().tag() == game::tags::Destroyable && within(od->gameObject(), group))
            ++h.towers;
    for (auto* enemy : f.runtime().findAllWithTag(game::tags::Enemy))
        if (enemy->getComponent<game::DamageManager>() && enemy->getComponent<game::EnemyDead>())
            ++h.enemies;
    for (auto* person : f.runtime().findObjectsOfType<game::PadestrianHandler>())
        if (person->gameObject().tag() == game::tags::Pedestrians && within(person->gameObject(), group))
            ++h.people;
    return h;
}

} // namespace

TEST(LevelContents, EveryLevelHoldsTheTowersEnemiesAndPeopleItsTargetsAskFor)
{
    for (int level = 1; level <= 10; ++level) {
        GameFixture f;
        f.playLevel(level);
        f.click("ObjectiveOK");
        f.frame();
        const Holdings h = holdings(f, level);
        // Towers, since the hero's slams and pounds fell them; billboards are extra.
        EXPECT_GE(h.towers, StaticClass::of(f.runtime()).targetDestruction) << "level " << level;
        // Groups that spawn later only add to these.
        EXPECT_GE(h.enemies, StaticClass::of(f.runtime()).targetEnemies) << "level " << level;
        EXPECT_GE(h.people, StaticClass::of(f.runtime()).targetPeople) << "level " << level;
        EXPECT_GT(StaticClass::of(f.runtime()).targetDestruction, 0) << "level " << level;
    }
}
