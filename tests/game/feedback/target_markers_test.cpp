// Markers over what still counts toward a target, in the real gameplay scene: every pedestrian and enemy the
// level shows carries one, a taken-down pedestrian's goes out at once, and a target met puts out its kind's.
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/city/PadestrianHandler.h"
#include "game/combat/StructureHit.h"
#include "game/core/StaticClass.h"
#include "game/core/Tags.h"
#include "game/feedback/TargetMarker.h"
#include "tests/support/GameFixture.h"

using game::StaticClass;
using game::TargetMarker;
using testing_support::GameFixture;

namespace {

TargetMarker* markerOf(engine::GameObject& o)
{
    for (auto* m : o.getComponentsInChildren<TargetMarker>(true))
        if (m->gameObject().parent() == &o)
            return m;
    return nullptr;
}

bool drawn(TargetMarker& m)
{
    auto renderers = m.gameObject().getComponentsInChildren<engine::MeshRenderer>(true);
    if (renderers.empty())
        return false;
    for (auto* r : renderers)
        if (!r->enabled())
            return false;
    return m.gameObject().activeInHierarchy();
}

std::vector<engine::GameObject*> shownWithTag(GameFixture& f, engine::Name tag)
{
    std::vector<engine::GameObject*> out;
    for (auto* o : f.runtime().findAllWithTag(tag))
        if (o->activeInHierarchy())
            out.push_back(o);
    return out;
}

} // namespace

TEST(TargetMarkers, EveryPersonAndEnemyOfTheLevelIsMarkedAndMarkersGoOutWithTheirTarget)
{
    GameFixture f;
    f.playLevel(2);
    f.click("ObjectiveOK");
    f.frame(2);
    auto people = shownWithTag(f, game::tags::Pedestrians);
    auto enemies = shownWithTag(f, game::tags::Enemy);
    ASSERT_FALSE(people.empty());
    ASSERT_FALSE(enemies.empty());
    for (auto* group : {&people, &enemies})
        for (auto* o : *group) {
            TargetMarker* m = markerOf(*o);
            ASSERT_TRUE(m) << o->name() << " has no marker";
            EXPECT_TRUE(drawn(*m)) << o->name();
        }

    // A pedestrian taken down counts once: its marker goes out while the others stay.
    ASSERT_GT(StaticClass::of(f.runtime()).targetPeople, 1);
    people[0]->getComponent<game::PadestrianHandler>()->Death();
    f.frame();
    EXPECT_FALSE(drawn(*markerOf(*people[0])));
    EXPECT_TRUE(drawn(*markerOf(*people[1])));

    // Met targets: nothing of that kind counts any more, so nothing of that kind is marked.
    struct Case {
        int32_t* counter;
        std::vector<engine::GameObject*>* marked;
        std::vector<engine::GameObject*>* other;
    };
    for (Case c : {Case{&StaticClass::of(f.runtime()).targetPeople, &people, &enemies}, Case{&StaticClass::of(f.runtime()).targetEnemies, &enemies, nullptr}}) {
        *c.counter = 0;
        f.frame();
        for (auto* o : *c.marked) {
            if (TargetMarker* m = markerOf(*o)) {
                EXPECT_FALSE(drawn(*m)) << o->name();
            }
        }
        if (!c.other)
            continue;
        for (auto* o : *c.other) {
            EXPECT_TRUE(drawn(*markerOf(*o))) << o->name() << " still counts";
        }
    }
}

// Towers and billboards are marked while the structures counter asks for them; a struck one's goes out.
TEST(TargetMarkers, EveryStructureThatStillCountsIsMarked)
{
    GameFixture f;
    int level = 1;
    for (; level <= 10; ++level) {
        f.playLevel(level);
        if (StaticClass::of(f.runtime()).targetDestruction > 1)
            break;
    }
    ASSERT_LE(level, 10) << "no level asks for two structures";
    f.click("ObjectiveOK");
    f.frame(2);
    auto structures = shownWithTag(f, game::tags::Destroyable);
    ASSERT_GT(structures.size(), 1u);
    for (auto* o : structures) {
        TargetMarker* m = markerOf(*o);
        ASSERT_TRUE(m) << o->name() << " has no marker";
        EXPECT_TRUE(drawn(*m)) << o->name();
    }
    ASSERT_TRUE(game::strikeStructure(*structures[0], 1000, &f.object("Player")));
    f.frame();
    if (TargetMarker* m = markerOf(*structures[0])) {
        EXPECT_FALSE(drawn(*m)) << "a counted structure is still marked";
    }
    EXPECT_TRUE(drawn(*markerOf(*structures[1])));
    StaticClass::of(f.runtime()).targetDestruction = 0;
    f.frame();
    EXPECT_FALSE(drawn(*markerOf(*structures[1])));
}
