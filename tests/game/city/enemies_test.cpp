// Enemy combatants: the gunner's distance bands and drain, the soldier's drain, the vehicle's transformation.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "content/gameplay/Population.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/messages/Messages.h"
#include "game/city/EnemyCombatants.h"
#include "game/combat/DamageManager.h"
#include "kits/flight/WeaponLauncher.h"
#include "tests/support/CityScene.h"

using city_test::CityScene;
using engine::GameObject;

namespace {

// Each test builds a small scene, places the hero, adds a combatant and steps simulated time with
// frames or seconds. Results are read from outside: animator bools, positions, the fill of the
// health bar, shot counts and whether a handle is still valid. The last tests swap the enemy for a
// sign that shows its child by distance, and for a gun driven by messages whose hits are turned
// into damage.
GameObject& gunner(CityScene& s, glm::vec3 at)
{
    // The scope stays open until the return, so creating, placing and building the gunner all
    // happen inside it.
    engine::Runtime::BuildScope scope(s.rt);
    GameObject& g = s.rt.createObject("Gunner");
    g.transform().setPosition(at);
    content::buildGunner(g);
    return g;
}

} // namespace

TEST(EnemyGunner, DistanceBandsFireAtThirtyWalkJustBeyondIdleFromEighty)
{
    struct Case {
        float distance;
        bool fire, walk, moved;
    };
    // The cases sit on both edges of the walking band: exactly 30 still fires and exactly 80
    // already idles, so walking needs a distance above 30 and below 80.
    for (Case c : {Case{30.0f, true, false, false}, Case{30.01f, false, true, true}, Case{79.9f, false, true, true},
                   Case{80.0f, false, false, false}}) {
        CityScene s;
        s.placeHero({0, 0, 0});
        GameObject& g = gunner(s, {200, 0, 0});
        s.run(1.5); // idle far away until the clock is past the first second
        g.transform().setPosition({c.distance, 0, 0});
        // Read after the move and before the single frame, so any drop seen below comes from that
        // one frame at the new distance.
        const float before = s.health->fillAmount();
        s.frames(1);
        auto& animator = *g.getComponent<engine::Animator>();
        EXPECT_EQ(animator.getBool("Fire"), c.fire) << c.distance;
        EXPECT_EQ(animator.getBool("Walk"), c.walk) << c.distance;
        // The hero is at the origin and the gunner on the positive x axis, so a smaller x means it
        // came closer. One frame at 3 m/s is 0.05 m.
        EXPECT_EQ(g.transform().position().x < c.distance, c.moved) << c.distance;
        if (c.moved) {
            EXPECT_NEAR(c.distance - g.transform().position().x, 3.0f / 60.0f, 1e-4f) << "Speed x frame time";
        }
        EXPECT_EQ(s.health->fillAmount() < before, c.fire) << c.distance;
        EXPECT_EQ(g.findChild("Gun")->getComponent<kits::WeaponLauncher>()->shotsFired(), c.fire ? 1 : 0);
    }
}

TEST(EnemyGunner, WithDieSetItNeitherFiresWalksNorChangesItsBools)
{
    CityScene s;
    s.placeHero({0, 0, 0});
    GameObject& g = gunner(s, {20, 0, 0});
    s.run(1.5);
    auto& animator = *g.getComponent<engine::Animator>();
    // At 20 m a living gunner would set Fire and clear Walk. The bools start the other way round,
    // so a single write by the script would show.
    animator.setBool("Die", true);
    animator.setBool("Fire", false);
    animator.setBool("Walk", true);
    const float health = s.health->fillAmount();
    s.run(2.0);
    EXPECT_EQ(s.health->fillAmount(), health);
    EXPECT_FALSE(animator.getBool("Fire"));
    EXPECT_TRUE(animator.getBool("Walk"));
    EXPECT_EQ(g.transform().position(), glm::vec3(20, 0, 0));
}

TEST(EnemyCombatants, TenSecondsInRangeDrainTheirShareOfTheHealthBar)
{
    struct Case {
        const char* who;
        float drained;
    };
    // Over ten seconds 0.4 is 4 % of the bar a second and 0.2 is 2 %. One frame of the gunner's
    // drain is about 0.0007, so the tolerance allows a frame more or less.
    for (Case c : {Case{"gunner", 0.4f}, Case{"soldier", 0.2f}}) {
        CityScene s;
        s.placeHero({0, 0, 0});
        GameObject& e = s.rt.createObject(c.who);
        // The gunner waits outside its 80 m band, while the soldier is already at fighting
        // distance and lacks only the message.
        e.transform().setPosition({std::string(c.who) == "gunner" ? 200.0f : 12.0f, 0, 0});
        if (std::string(c.who) == "gunner")
            content::buildGunner(e);
        else {
            content::buildSoldier(e);
            // The scenes tell soldiers to fight through this proximity call; here the test does.
            s.rt.destroy(*e.findChild("Alert"));
        }
        // A soldier never told to fight stands still with the hero beside it.
        s.run(2.0);
        EXPECT_EQ(s.health->fillAmount(), 1.0f) << c.who;
        EXPECT_EQ(e.transform().position().x, std::string(c.who) == "gunner" ? 200.0f : 12.0f);
        // Each kind is started in its own way: the gunner by coming inside 30 m, the soldier by
        // the message alone, without moving it.
        if (std::string(c.who) == "gunner")
            e.transform().setPosition({20, 0, 0});
        else
            engine::send(e, "StartFighting");
        s.run(10.0);
        EXPECT_NEAR(1.0f - s.health->fillAmount(), c.drained, 1e-3f) << c.who;
        EXPECT_EQ(s.errors(), 0u) << c.who;
    }
}

TEST(EnemyVehicle, TransformsOnceAndLeavesItsRobotStandingAsATopLevelObject)
{
    CityScene s;
    s.placeHero({12, 0, 0});
    GameObject& v = s.rt.createObject("EnemyVehicle");
    content::buildEnemyVehicle(v);
    // Handles are taken while all three objects exist, because they can still be asked after the
    // vehicle is destroyed, when the plain reference v must no longer be used.
    engine::Ref<GameObject> vehicle(v), robot(v.children()[0]), body(v.findChild("Body"));
    ASSERT_FALSE(robot->activeSelf());
    s.frames(1);
    auto& script = *v.getComponent<game::EnemyRobotScript>();
    EXPECT_TRUE(script.transforming());
    EXPECT_TRUE(v.getComponent<engine::Animator>()->currentState().isName("Transform"));
    s.run(0.9);
    ASSERT_TRUE(vehicle.valid());
    EXPECT_EQ(v.getComponent<engine::AudioSource>()->playCount(), 1u) << "it transforms once";
    glm::vec3 where{0.0f};
    // Steps frame by frame until the vehicle goes, keeping the robot's position from just before
    // each frame, so the last value is where it stood before its release. The guard of 20 frames
    // makes a vehicle that never goes fail the next check instead of hanging the test.
    for (int guard = 0; vehicle.valid() && guard < 20; ++guard) {
        where = robot->transform().position();
        s.frames(1);
    }
    EXPECT_FALSE(vehicle.valid());
    EXPECT_FALSE(body.valid()) << "the vehicle's parts go with it";
    ASSERT_TRUE(robot.valid());
    // Having no parent is what lets the robot outlive the vehicle, whose other parts are destroyed
    // with it.
    EXPECT_EQ(robot->parent(), nullptr);
    EXPECT_TRUE(robot->activeInHierarchy());
    EXPECT_LT(glm::distance(robot->transform().position(), where), 0.05f) << "where the first child was";
    EXPECT_EQ(robot->tag(), game::tags::Enemy);
    s.run(2.0);
    EXPECT_TRUE(robot.valid());
    EXPECT_TRUE(robot->getComponent<engine::Animator>()->getBool("Fire")) << "the released robot fights on";
    EXPECT_EQ(s.errors(), 0u);
}

TEST(EnemyCombatants, ProximitySignShowsItsChildOnlyWithinItsDistance)
{
    struct Case {
        float distance, hero;
        bool shown;
    };
    // The limit itself counts as near: 5 at 5 m shows the child and 5.01 m hides it. A distance of
    // 0 still shows it when both stand on the same spot.
    for (Case c : {Case{0, 0, true}, Case{0, 0.01f, false}, Case{5, 5, true}, Case{5, 5.01f, false}}) {
        CityScene s;
        GameObject& sign = s.rt.createObject("Sign");
        s.rt.createObject("Arrow", &sign);
        sign.addComponent<game::DISTANCECALCULATION>().distance = c.distance;
        s.placeHero({c.hero, 0, 0});
        s.frames(1);
        EXPECT_EQ(sign.children()[0]->activeSelf(), c.shown) << c.distance << " " << c.hero;
    }
}

TEST(WeaponLauncher, AShootEveryFrameFiresAtItsOwnRateAndHitsDeliverApplyDamage)
{
    CityScene s;
    GameObject& shooter = s.rt.createObject("Shooter");
    shooter.transform().setPosition({0, 1, 0});
    shooter.addComponent<engine::CapsuleCollider>(0.5f, 2.0f); // its own body: shots pass through
    GameObject& target = s.rt.createObject("Target");
    target.transform().setPosition({0, 1, 10});
    target.addComponent<engine::BoxCollider>(glm::vec3(2.0f));
    auto& hp = target.addComponent<game::DamageManager>();
    hp.HP = 100;
    GameObject& g = s.rt.createObject("Gun", &shooter);
    auto& launcher = g.addComponent<kits::WeaponLauncher>();
    launcher.fireInterval = 0.25f;
    launcher.damage = 7;
    launcher.owner = &shooter;
    GameObject& flash = s.rt.createObject("Flash", &g);
    flash.setActive(false);
    launcher.muzzleFlash = &flash;
    launcher.tracer = engine::makePrefab("Tracer", [](GameObject&) {});
    std::vector<kits::WeaponHit> hits;
    // The launcher only reports a hit; this callback turns it into damage. The package goes
    // upwards from the object struck, and a target without a receiver is no error.
    launcher.onHit = [&](const kits::WeaponHit& h) {
        hits.push_back(h);
        game::DamagePackage p{h.damage, h.owner};
        engine::sendUpwards(*h.target, "ApplyDamage", p, engine::Receiver::NotRequired);
    };
    s.frames(1);
    int flashFrames = 0;
    // Sixty frames are one second and 0.25 s is 15 frames, so of 60 requests those at about frames
    // 0, 15, 30 and 45 fire.
    for (int i = 0; i < 60; ++i) {
        engine::send(g, "Shoot");
        s.frames(1);
        flashFrames += flash.activeSelf();
    }
    EXPECT_EQ(launcher.shotsFired(), 4) << "one shot per quarter second";
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].target, &target);
    EXPECT_EQ(hits[0].owner, &shooter);
    // The box is 2 m deep around z = 10, so its near face is at z = 9.
    EXPECT_NEAR(hits[0].point.z, 9.0f, 1e-3f);
    EXPECT_EQ(hp.HP, 100 - 4 * 7);
    EXPECT_GT(flashFrames, 0);
    // Four shots in 60 frames must light the flash for fewer than 24 frames in total, under six a
    // shot on average.
    EXPECT_LT(flashFrames, 4 * 6) << "the flash is brief";
    s.run(0.2);
    EXPECT_FALSE(flash.activeSelf());
    EXPECT_FALSE(s.rt.find("Tracer")) << "tracers fade";
}
