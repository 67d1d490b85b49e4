// The robot's punch, kick and ground-pound against enemies as level 1 builds them, driven by the keys as
// the window delivers them: every punch that reaches lands, and the strikes turn toward a target that stands
// in reach and ahead.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/gameplay/EnemyTemplates.h"
#include "engine/input/Input.h"
#include "game/combat/DamageManager.h"
#include "game/combat/DamagePackage.h"
#include "game/combat/ObjectDestruction.h"
#include "game/hero/MeleeAim.h"
#include "tests/support/HeroControls.h"

namespace {

using engine::GameObject;

// Beside the target's own hit points: every blow that reaches it, by its size.
class BlowCounter : public engine::Behaviour<BlowCounter> {
public:
    static constexpr std::string_view className = "BlowCounter";
    static void reflect(engine::ClassInfo& info) { info.method<&BlowCounter::ApplyDamage>("ApplyDamage"); }
    void ApplyDamage(const game::DamagePackage& p) { (p.Damage == kFist ? fists : blasts)++; }
    static constexpr int kFist = 100; // the fist's own contact; the punch's blast is 20
    int blasts = 0, fists = 0;
};

float yawOf(glm::vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }
float wrap(float a) { return std::remainder(a, 360.0f); }

struct Arena : testing_support::HeroPlay {
    GameObject& hero() { return robot(); }
    float yaw() { return yawOf(hero().transform().forward()); }
    // A gunner of the level's own kind, `distance` metres from the robot's centre at `bearing` degrees
    // off its facing (right positive), built to stand through every blow it is dealt.
    GameObject& gunner(float distance, float bearing)
    {
        const glm::vec3 dir = glm::angleAxis(glm::radians(bearing), glm::vec3(0, 1, 0)) * hero().transform().forward();
        glm::vec3 at = hero().transform().position() + glm::normalize(glm::vec3(dir.x, 0, dir.z)) * distance;
        at.y = 0.0f;
        GameObject& g = rt->instantiate(*content::enemyTemplate("EnemyGunner"), at, glm::quat(1, 0, 0, 0));
        g.getComponent<game::DamageManager>()->HP = 1000000;
        g.addComponent<BlowCounter>();
        return g;
    }
    // A key as the window hands it over: down for a frame, then up.
    void key(const char* k)
    {
        rt->input().setKey(k, true);
        frame();
        rt->input().setKey(k, false);
    }
    void run(float seconds)
    {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) {
            confirmMessages();
            frame();
        }
    }
    float bearingTo(GameObject& g)
    {
        const glm::vec3 off = g.transform().position() - hero().transform().position();
        return wrap(yawOf(off) - yaw());
    }
};

// From right against the robot to well beyond its arm, straight ahead and 30 degrees to either side, three
// presses half a second apart (a press inside the last punch's swing) and one a second after: each punch
// lands its blast and its fist on the target.
TEST(MeleeReach, EveryPunchThatReachesATargetHitsIt)
{
    const float distances[] = {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.0f};
    const float bearings[] = {-30.0f, 0.0f, 30.0f};
    const float gaps[] = {0.5f, 0.5f, 1.0f};
    std::ostringstream table;
    int misses = 0;
    for (float d : distances) {
        Arena a; // a fresh robot for each distance: a gunner this close drains its health
        for (float b : bearings) {
            GameObject& g = a.gunner(d, b);
            auto& blows = *g.getComponent<BlowCounter>();
            a.run(0.2f);
            int blasts = 0, fists = 0;
            for (float gap : gaps) {
                const int b0 = blows.blasts, f0 = blows.fists;
                a.key("L");
                a.run(gap);
                blasts += blows.blasts > b0;
                fists += blows.fists > f0;
            }
            table << d << " m, " << b << " deg: " << blasts << " blasts, " << fists << " fists\n";
            misses += (3 - blasts) + (3 - fists);
            a.rt->destroy(g);
            a.run(0.6f);
        }
    }
    EXPECT_EQ(misses, 0) << table.str();
}

enum class Strike { Punch, Kick, Slam };

// One target in each case; the strike turns to it, and lands, only inside the reach and the cone.
TEST(MeleeReach, StrikesTurnTowardATargetInReachAndAheadAndLeaveOthersAlone)
{
    const game::MeleeAim aim; // the reach and cone the robot is built with
    struct Case {
        const char* label;
        Strike strike;
        float distance, bearing;
        bool turns;
    };
    // The gunner's body is 0.63 m round: its centre stands that much beyond the nearest point of it.
    const float body = 0.63f;
    const Case cases[] = {
        {"punch, inside the cone's edge", Strike::Punch, 4.0f, aim.cone - 5.0f, true},
        {"punch, outside the cone", Strike::Punch, 4.0f, aim.cone + 10.0f, false},
        {"punch, at the reach", Strike::Punch, aim.reach + body - 0.3f, 20.0f, true},
        {"punch, beyond the reach", Strike::Punch, aim.reach + body + 0.6f, 0.0f, false},
        {"kick, to the left", Strike::Kick, 4.0f, -30.0f, true},
        {"kick, behind", Strike::Kick, 3.0f, 150.0f, false},
        {"ground-pound, to the right", Strike::Slam, 5.0f, 35.0f, true},
        {"ground-pound, beside", Strike::Slam, 4.0f, -80.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Arena a;
        const float yaw0 = a.yaw();
        const glm::vec3 at0 = a.hero().transform().position();
        GameObject& g = a.gunner(c.distance, c.bearing);
        auto& blows = *g.getComponent<BlowCounter>();
        a.run(0.2f);
        const size_t kicks = a.logCount("Force Is Applied");
        a.key(c.strike == Strike::Punch ? "L" : c.strike == Strike::Kick ? "H" : "G");
        a.run(0.12f); // turned, before the kick's foot shoves it aside
        if (c.turns) {
            EXPECT_NEAR(a.bearingTo(g), 0.0f, 2.0f) << "faces the target";
        }
        a.run(c.strike == Strike::Slam ? 1.1f : 0.5f);
        if (!c.turns) {
            EXPECT_NEAR(wrap(a.yaw() - yaw0), 0.0f, 1.0f) << "keeps its facing";
            EXPECT_LT(glm::distance(a.hero().transform().position(), at0), 0.3f) << "stays where it stood";
        }
        switch (c.strike) {
        case Strike::Punch:
            EXPECT_EQ(blows.fists, c.turns ? 1 : 0) << "the fist lands";
            break;
        case Strike::Kick:
            EXPECT_EQ(a.logCount("Force Is Applied") - kicks, c.turns ? 1u : 0u) << "the kick lands";
            break;
        case Strike::Slam:
            EXPECT_GE(blows.blasts, 1) << "the pound reaches all round";
            break;
        }
    }
}

// Of two in reach and ahead, the punch goes to the nearer, wherever the farther stands.
TEST(MeleeReach, ThePunchGoesToTheNearerOfTwo)
{
    for (bool nearOnLeft : {true, false}) {
        Arena a;
        GameObject& nearer = a.gunner(3.2f, nearOnLeft ? -25.0f : 25.0f);
        GameObject& farther = a.gunner(5.0f, nearOnLeft ? 15.0f : -15.0f);
        a.run(0.2f);
        a.key("L");
        a.run(0.6f);
        EXPECT_NEAR(a.bearingTo(nearer), 0.0f, 3.0f);
        EXPECT_EQ(nearer.getComponent<BlowCounter>()->fists, 1);
        EXPECT_EQ(farther.getComponent<BlowCounter>()->fists, 0);
    }
}

} // namespace

namespace {

// A structure counts as a target as an enemy does: with the level's water tower 30 degrees to one side and
// 5 m off, the punch turns to its nearest leg and brings the tower down.
TEST(MeleeReach, APunchTurnsToAStructureBesideAndBringsItDown)
{
    for (float bearing : {30.0f, -30.0f}) {
        SCOPED_TRACE(bearing);
        Arena a;
        GameObject& tower = a.object("Level1/Tower1");
        const glm::vec3 f = a.hero().transform().forward();
        const glm::vec3 toward = glm::angleAxis(glm::radians(bearing), glm::vec3(0, 1, 0)) * glm::normalize(glm::vec3(f.x, 0, f.z));
        glm::vec3 stand = tower.transform().position() - toward * 6.5f;
        stand.y = 0.05f;
        a.hero().transform().setPosition(stand);
        a.run(0.3f);
        const float yaw0 = a.yaw();
        a.key("L");
        a.run(0.15f);
        // The leg it turned to: the nearest one, straight ahead now.
        GameObject* leg = nullptr;
        float nearest = 1e9f;
        for (GameObject* part : tower.children())
            if (part->name() == "Leg") {
                const float d = glm::distance(part->transform().position(), a.hero().transform().position());
                if (d < nearest) {
                    nearest = d;
                    leg = part;
                }
            }
        ASSERT_NE(leg, nullptr);
        EXPECT_GT(std::fabs(wrap(a.yaw() - yaw0)), 10.0f) << "it turned";
        EXPECT_LT(std::fabs(a.bearingTo(*leg)), 8.0f) << "toward the nearest leg";
        a.run(0.5f);
        EXPECT_TRUE(tower.getComponent<game::ObjectDestruction>()->collapsing());
    }
}

} // namespace
