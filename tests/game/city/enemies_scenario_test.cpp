// Enemies in the real gameplay scene: whom their shots harm, and how they go after a hero on foot or in the air.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "content/gameplay/EnemyTemplates.h"
#include "content/gameplay/Population.h"
#include "engine/input/Input.h"
#include "engine/messages/Messages.h"
#include "game/city/EnemyCombatants.h"
#include "game/combat/DamageManager.h"
#include "game/core/StaticClass.h"
#include "game/core/Tags.h"
#include "game/level/HealthStaminaHandler.h"
#include "kits/flight/WeaponLauncher.h"
#include "tests/support/GameFixture.h"

using engine::GameObject;
using game::StaticClass;
using testing_support::GameFixture;

namespace {

// Each scenario starts level 1, confirms the mission, arranges hero and enemies by hand, plays a
// fixed stretch of frames and then compares positions, hit points or counters with values taken
// before. The flying cases go through takeOff, which drives the real keys, so the enemies react to
// the same change of form a player causes. Distances to a flying hero are taken along the ground,
// since its height would hide whether a chaser came nearer.
float health(GameFixture& f)
{
    return f.runtime().findWithTag(game::tags::HealthHandler)->getComponent<game::HealthStaminaHandler>()->HealthBar->fillAmount();
}

// Sixty frames count as one second and a fraction of a frame is cut off: 6 seconds are 360 frames.
void run(GameFixture& f, float seconds) { f.frame(static_cast<int>(seconds * 60.0f)); }

// Takes off in the helicopter with the player's keys and climbs for `climb` seconds.
GameObject& takeOff(GameFixture& f, float climb)
{
    f.runtime().input().press("M");
    // The change of form gets 120 frames of its own before the climb; a climb of 4 seconds then
    // adds 240 with E held.
    run(f, 2.0f);
    f.runtime().input().setKey("E", true);
    run(f, climb);
    f.runtime().input().setKey("E", false);
    // Looked up only after the climb, so the caller gets whichever object carries the Player tag
    // by then.
    return *f.runtime().findWithTag(game::tags::Player);
}

} // namespace

TEST(EnemiesInTheScene, AGunnersShotsThroughAComradeOrAStructureHarmOnlyTheHero)
{
    // Each victim gets a new game, so damage and counters from the first case cannot leak into the
    // second.
    for (const char* victim : {"gunner", "billboard"}) {
        GameFixture f;
        f.playLevel(1);
        f.click("ObjectiveOK");
        f.confirmMission();
        f.frame();
        auto gunners = f.runtime().findAllWithTag(game::tags::Enemy);
        ASSERT_EQ(gunners.size(), 2u);
        const glm::vec3 hero = f.object("Player").transform().position();
        GameObject& shooter = *gunners[0];
        // Hero, victim and shooter stand in one line along z, at 0, 12 and 25 from the hero, so
        // the shots have to pass the victim.
        shooter.transform().setPosition(hero + glm::vec3(0, 0, 25));
        // Whatever stands halfway is in the line of fire.
        GameObject* inTheWay = gunners[1];
        if (std::string(victim) == "billboard") {
            // The second gunner is sent far off, leaving the billboard alone in the line of fire.
            gunners[1]->transform().setPosition(hero + glm::vec3(0, 0, 150));
            inTheWay = &f.object("Level1/Billboard2");
            inTheWay->transform().setPosition(hero + glm::vec3(0, 1.3f, 12));
            inTheWay->transform().setEulerAngles({0, 0, 0});
        } else {
            inTheWay->transform().setPosition(hero + glm::vec3(0, 0, 12));
        }
        auto& hp = *inTheWay->getComponent<game::DamageManager>();
        // Hit points and the three mission counters are noted before the shooting, because a stray
        // kill would show in a counter even if the victim itself were unhurt.
        const int hpBefore = hp.HP;
        const int enemies = StaticClass::of(f.runtime()).targetEnemies, structures = StaticClass::of(f.runtime()).targetDestruction,
                  people = StaticClass::of(f.runtime()).targetPeople;
        run(f, 6.0f);
        auto& launcher = *shooter.findChild("Gun")->getComponent<kits::WeaponLauncher>();
        ASSERT_GT(launcher.hits(), 5) << victim << ": the shots must strike it for the case to mean anything";
        EXPECT_EQ(hp.HP, hpBefore) << victim;
        EXPECT_EQ(StaticClass::of(f.runtime()).targetEnemies, enemies) << victim;
        EXPECT_EQ(StaticClass::of(f.runtime()).targetDestruction, structures) << victim;
        EXPECT_EQ(StaticClass::of(f.runtime()).targetPeople, people) << victim;
        // The other side of the rule: if shots harmed nobody at all, the checks above would still
        // pass.
        EXPECT_LT(health(f), 0.9f) << victim << ": the hero still pays for standing in range";
    }
}

TEST(EnemiesInTheScene, GunnersFollowTheHelicopterAlongTheGround)
{
    GameFixture f;
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.confirmMission();
    f.frame();
    std::vector<engine::Ref<GameObject>> gunners;
    for (auto* g : f.runtime().findAllWithTag(game::tags::Enemy))
        gunners.emplace_back(g);
    ASSERT_EQ(gunners.size(), 2u);
    // Within walking distance of the hero, beyond firing range.
    const glm::vec3 start = f.object("Player").transform().position();
    gunners[0]->transform().setPosition(start + glm::vec3(3, 0, 45));
    gunners[1]->transform().setPosition(start + glm::vec3(-3, 0, 55));
    GameObject& heli = takeOff(f, 4.0f);
    ASSERT_GT(heli.transform().position().y, 10.0f) << "the helicopter climbed";
    // Taken after the climb, so ground covered during the take-off does not count as following.
    std::vector<glm::vec3> before;
    for (auto& g : gunners)
        before.push_back(g->transform().position());
    float highest = 0.0f;
    for (int i = 0; i < 6 * 60; ++i) {
        f.frame();
        // The highest point over all 360 frames is kept, so a gunner that rises and comes down
        // again is caught too.
        for (auto& g : gunners)
            highest = std::max(highest, g->transform().position().y);
    }
    EXPECT_LT(highest, 0.5f) << "walkers keep to the ground";
    for (size_t i = 0; i < gunners.size(); ++i) {
        const glm::vec3 at = gunners[i]->transform().position();
        // Both distances are measured to the helicopter's final place with the height dropped. A
        // gunner that went from 45 m to 30 m from that point passes, however high the hero hovers.
        const glm::vec3 below(heli.transform().position().x, 0, heli.transform().position().z);
        EXPECT_LT(glm::distance(glm::vec3(at.x, 0, at.z), below), glm::distance(glm::vec3(before[i].x, 0, before[i].z), below))
            << "gunner " << i << " came closer";
    }
}

TEST(EnemiesInTheScene, AVehicleThatArrivesWhileTheHeroFliesDrivesBelowItAndReleasesItsRobot)
{
    GameFixture f;
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.confirmMission(); // read the level's message first: it would stop time in the middle of the chase
    GameObject& heli = takeOff(f, 4.0f);
    ASSERT_GT(heli.transform().position().y, 20.0f) << "out of any ground path's reach";
    // A group as the spawner makes it, at one of the level's enemy spawn points.
    const glm::vec3 spawn = f.runtime().findAllWithTag(game::tags::EnemySpawnPoint)[0]->transform().position();
    GameObject& group = f.runtime().instantiate(*content::enemyGroupTemplate(f.runtime(), 1), spawn);
    engine::Ref<GameObject> vehicle(group.findChild("EnemyVehicle"));
    ASSERT_TRUE(vehicle.valid());
    // Taken while the robot is still the vehicle's child; once the vehicle is gone there is no
    // parent left to find it through.
    engine::Ref<GameObject> robot(vehicle->children()[0]);
    const glm::vec3 from = vehicle->transform().position();
    // Ends as soon as the vehicle is gone, or after 2400 frames, which the next check reports as a
    // failure.
    for (int i = 0; i < 40 * 60 && vehicle.valid(); ++i)
        f.frame();
    EXPECT_FALSE(vehicle.valid()) << "it arrived and transformed; it had moved "
                                  << (vehicle.valid() ? glm::distance(vehicle->transform().position(), from) : 0.0f);
    // The robot has to outlive the vehicle that carried it, and be active, not merely exist.
    ASSERT_TRUE(robot.valid());
    EXPECT_TRUE(robot->activeInHierarchy());
    const glm::vec3 below(heli.transform().position().x, 0, heli.transform().position().z);
    const glm::vec3 at = robot->transform().position();
    EXPECT_LT(glm::distance(glm::vec3(at.x, 0, at.z), below), 25.0f);
}

TEST(EnemiesInTheScene, ChasersOnTheNavigationMeshRunBelowAFlyingHero)
{
    for (const char* who : {"soldier", "officer"}) {
        GameFixture f;
        f.playLevel(1);
        f.click("ObjectiveOK");
        f.confirmMission();
        GameObject& heli = takeOff(f, 4.0f);
        ASSERT_GT(heli.transform().position().y, 20.0f) << who;
        // Fixed once before the chase: the start and the final distance both refer to this point.
        const glm::vec3 below(heli.transform().position().x, 0, heli.transform().position().z);
        // On the street the hero hovers over, 40 m off.
        const glm::vec3 from = below + glm::vec3(0, 0, 40);
        GameObject* chaser = nullptr;
        if (std::string(who) == "soldier") {
            chaser = &f.runtime().instantiate(*content::enemyTemplate("EnemySoldier"), from);
            // One frame passes between creation and the message, so the new object has been
            // through a frame when the order to fight reaches it.
            f.frame();
            engine::send(*chaser, "StartFighting");
        } else {
            chaser = &content::makeOfficer(f.runtime(), from, nullptr);
            f.frame();
            engine::send(*chaser, "GoTrue");
        }
        run(f, 6.0f);
        const glm::vec3 at = chaser->transform().position();
        // Starting 40 m off and ending within 25 m takes at least 15 m in 6 seconds, or 2.5 m a
        // second, which drifting about would hardly give.
        EXPECT_LT(glm::distance(glm::vec3(at.x, 0, at.z), below), 25.0f) << who << " ran toward the hero";
        EXPECT_LT(at.y, 0.5f) << who;
    }
}
