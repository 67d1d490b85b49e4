// Destruction as level 1 shows it, driven by the keys: a tower punched down breaks into pieces that fall and
// come to rest, with dust and a fire that burns out; each slam cracks the street; the pools never grow.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/ObjectDestruction.h"
#include "game/core/StaticClass.h"
#include "game/feedback/Debris.h"
#include "tests/support/HeroControls.h"

using engine::GameObject;

namespace {

struct Site : testing_support::HeroPlay {
    game::DebrisField& debris() { return *object("Debris").getComponent<game::DebrisField>(); }
    void key(const char* k)
    {
        rt->input().setKey(k, true);
        frame();
        rt->input().setKey(k, false);
    }
    void run(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            confirmMessages();
            frame();
        }
    }
    // Beside the level's water tower, facing it: a punch reaches its nearest leg.
    void standByTower()
    {
        GameObject& tower = object("Level1/Tower1");
        glm::vec3 off = robot().transform().position() - tower.transform().position();
        off.y = 0.0f;
        glm::vec3 stand = tower.transform().position() + glm::normalize(off) * 6.5f;
        stand.y = 0.05f;
        robot().transform().setPosition(stand);
        run(0.3f);
    }
};

} // namespace

TEST(Destruction, APunchedTowerFallsToPiecesThatSettleUnderDustAndABurningHeap)
{
    Site s;
    game::DebrisField& debris = s.debris();
    EXPECT_EQ(debris.piecesOut(), 0);
    const int structuresAsked = game::StaticClass::of(s.runtime()).targetDestruction;
    s.standByTower();
    const glm::vec3 base = s.object("Level1/Tower1").transform().position();
    s.key("L");
    GameObject& tower = s.object("Level1/Tower1");
    auto& collapse = *tower.getComponent<game::ObjectDestruction>();
    for (int i = 0; i < 60 && !collapse.collapsing(); ++i)
        s.frame();
    ASSERT_TRUE(collapse.collapsing());
    s.frame();
    EXPECT_GE(debris.inUse(debris.Flashes), 1) << "the blast flashes";
    EXPECT_GE(debris.inUse(debris.Sparks), 1) << "and throws sparks";
    const int out = debris.piecesOut();
    EXPECT_GE(out, 12) << "legs, tank and roof, each in pieces";
    EXPECT_LE(out, static_cast<int>(debris.Pieces.size()));
    EXPECT_GE(debris.inUse(debris.Dust), 1);
    EXPECT_GE(debris.inUse(debris.Burns), 1);
    float highest = 0.0f;
    for (auto& p : debris.Pieces)
        if (p->activeSelf())
            highest = std::max(highest, p->transform().position().y);
    EXPECT_GT(highest, 5.0f) << "pieces start where the tank stood";
    for (GameObject* part : tower.children())
        if (auto r = part->getComponent<engine::MeshRenderer>(); r.valid() && part->name() != "TargetMarker") {
            EXPECT_FALSE(r->enabled()) << part->name() << " still drawn whole";
        }
    // The game's own rule is untouched: the tower is taken away two seconds after the blow, and counted once.
    for (int i = 0; i < 150 && s.runtime().findPath("Level1/Tower1"); ++i)
        s.frame();
    EXPECT_EQ(s.runtime().findPath("Level1/Tower1"), nullptr);
    EXPECT_EQ(game::StaticClass::of(s.runtime()).targetDestruction, structuresAsked - 1);

    // Two seconds on, every piece lies on the street round the tower's foot, none beneath it.
    s.run(3.0f);
    glm::vec3 lastAt[64];
    for (size_t i = 0; i < debris.Pieces.size(); ++i)
        lastAt[i] = debris.Pieces[i]->transform().position();
    s.run(0.5f);
    for (size_t i = 0; i < debris.Pieces.size(); ++i) {
        GameObject& p = *debris.Pieces[i];
        if (!p.activeSelf())
            continue;
        const glm::vec3 at = p.transform().position();
        EXPECT_LT(glm::distance(at, lastAt[i]), 1e-4f) << "piece " << i << " still moving";
        EXPECT_GE(at.y, 0.0f) << "piece " << i;
        EXPECT_LT(at.y, 2.0f) << "piece " << i;
        EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(base.x, base.z)), 30.0f) << "piece " << i;
    }
    // Long after, the rubble has sunk away and the fire has burnt out: the pools are free again.
    s.run(debris.burnSeconds + 6.0f);
    EXPECT_EQ(debris.piecesOut(), 0);
    EXPECT_EQ(debris.inUse(debris.Burns), 0);
    EXPECT_EQ(debris.inUse(debris.Dust), 0);
}

TEST(Destruction, EverySlamCracksTheStreetAndOldCracksGiveWayToNewOnes)
{
    Site s;
    game::DebrisField& debris = s.debris();
    const int pool = static_cast<int>(debris.Cracks.size());
    ASSERT_GT(pool, 0);
    // A slam every three seconds: a crack lasts crackSeconds, so those of the last crackSeconds lie there,
    // never more than the pool.
    std::vector<float> slamsAt;
    float now = 0.0f;
    for (int i = 0; i < pool + 3; ++i) {
        s.key("G");
        s.run(1.0f); // the pound lands 0.8 s after the key
        slamsAt.push_back(now + 0.8f);
        now += 1.0f;
        int alive = 0;
        for (float t : slamsAt)
            alive += now - t < debris.crackSeconds;
        EXPECT_EQ(debris.inUse(debris.Cracks), std::min(alive, pool)) << "after slam " << i + 1;
        // The newest lies under the hero.
        const glm::vec3 hero = s.robot().transform().position();
        float nearest = 1e9f;
        for (auto& c : debris.Cracks)
            if (c->activeSelf())
                nearest = std::min(nearest, glm::distance(glm::vec2(c->transform().position().x, c->transform().position().z),
                                                          glm::vec2(hero.x, hero.z)));
        EXPECT_LT(nearest, 2.0f) << "after slam " << i + 1;
        s.run(2.0f);
        now += 2.0f;
    }
}
