// The guns' hit table in the real gameplay scene: each gun and path shot once at each kind of target the
// levels hold, with what the shot did read back from the scene.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "game/combat/DamageManager.h"
#include "game/hero/GunHits.h"
#include "game/hero/HeroGuns.h"
#include "game/level/HealthStaminaHandler.h"
#include "tests/support/GameFixture.h"

namespace {

using game::GunPath;
using testing_support::GameFixture;

struct Case {
    GunPath path;
    const char* tag;
    bool die;     // the animator's "Die" set
    bool death;   // the animator in or fading to "Death"
    float gone;   // seconds until the gun's rule removes it; 0: it stays (or dies of its damage)
    float stars;  // what the stars bar gained
    int damage;   // hit points it lost
    const char* log;
};

const char* kEnemyLog = "Enemy is Hitting";
const char* kPeopleLog = "Police / Pedestrians Hitted";

// Officers carry "PoliceMan"; the scene has no "PoliceOfficer" or "Solider" (its soldiers are "Enemy").
const Case kCases[] = {
    {GunPath::RobotKey, "Enemy", false, false, 0, 0.0f, 20, kEnemyLog},
    {GunPath::RobotKey, "Pedestrians", false, true, 3, 0.04f, 0, nullptr},
    {GunPath::RobotKey, "PoliceMan", false, false, 0, 0.0f, 0, nullptr},
    {GunPath::RobotControl, "Enemy", false, false, 0, 0.04f, 20, nullptr},
    {GunPath::RobotControl, "Pedestrians", false, true, 3, 0.04f, 0, kPeopleLog},
    {GunPath::RobotControl, "PoliceMan", false, false, 0, 0.0f, 0, nullptr},
    {GunPath::HeliKey, "Enemy", true, false, 2, 0.0f, 0, kEnemyLog},
    {GunPath::HeliKey, "Pedestrians", false, true, 3, 0.04f, 0, kPeopleLog},
    {GunPath::HeliKey, "PoliceMan", false, true, 3, 0.04f, 0, kPeopleLog},
    {GunPath::HeliControl, "Enemy", true, false, 2, 0.04f, 0, kEnemyLog},
    {GunPath::HeliControl, "Pedestrians", false, true, 2, 0.04f, 0, kPeopleLog},
    {GunPath::HeliControl, "PoliceMan", false, true, 2, 0.04f, 0, kPeopleLog},
};

bool robot(GunPath p) { return p == GunPath::RobotKey || p == GunPath::RobotControl; }
bool key(GunPath p) { return p == GunPath::RobotKey || p == GunPath::HeliKey; }

class Shooting : public GameFixture {
public:
    void start(GunPath path)
    {
        playLevel(1);
        click("ObjectiveOK");
        frame();
        if (robot(path)) {
            click("ShootStart");
            frame(5);
        } else {
            rt->input().pressButton("Transform");
            for (int i = 0; i < 60 * 4; ++i) {
                confirmMessages();
                frame();
            }
            ASSERT_TRUE(shown("PlayerCar"));
        }
    }
    engine::Ref<engine::GameObject> aimed(GunPath path)
    {
        if (robot(path))
            return rt->findObjectsOfType<game::bulletInstantiation>().front()->aimed;
        return rt->findObjectsOfType<game::HeliFireHandler>().front()->aimed;
    }
    // Puts the target in the sights, trying heights until the gun's own aim meets it.
    bool inSights(GunPath path, engine::GameObject& target)
    {
        const engine::Transform& sights = object(robot(path) ? "Player/FireCam" : "PlayerCar/HeliMuzzle").transform();
        const glm::vec3 line = sights.position() + sights.forward() * 20.0f;
        for (float drop : {1.0f, 1.5f, 0.5f, 0.0f, 2.0f}) {
            target.transform().setPosition(line - glm::vec3(0, drop, 0));
            frame();
            if (aimed(path).tryGet() == &target) {
                target.transform().setPosition(line - glm::vec3(0, drop, 0)); // again, for the shot's frame
                return true;
            }
        }
        return false;
    }
    void fire(GunPath path)
    {
        if (key(path)) {
            rt->input().press("F");
            frame();
            return;
        }
        if (robot(path)) {
            auto* gun = rt->findObjectsOfType<game::bulletInstantiation>().front();
            gun->FireFunction();
            frame();
            gun->StopFire();
        } else {
            auto* gun = rt->findObjectsOfType<game::HeliFireHandler>().front();
            gun->FireFunction();
            frame();
            gun->StopFire();
        }
    }
    // Plays on for that long in game time, reading away the mission messages that stop it.
    void play(float seconds)
    {
        const double until = rt->time().time() + seconds;
        for (int i = 0; i < 60 * 30 && rt->time().time() < until; ++i) {
            confirmMessages();
            frame();
        }
    }
    float stars() { return rt->findWithTag("HealthHandler")->getComponent<game::HealthStaminaHandler>()->Stars->fillAmount(); }
};

TEST(GunHits, EachGunAndPathDoesWhatItsRowSaysToTheScenesOwnTargets)
{
    for (const Case& c : kCases) {
        const std::string what = std::string(c.tag) + " by path " + std::to_string(static_cast<int>(c.path));
        Shooting s;
        s.start(c.path);
        engine::GameObject* target = s.rt->findWithTag(c.tag).tryGet();
        ASSERT_NE(target, nullptr) << what << ": level 1 has none";
        engine::Ref<engine::GameObject> ref(*target);
        ASSERT_TRUE(s.inSights(c.path, *target)) << what;
        auto hp = target->getComponent<game::DamageManager>();
        const int hpBefore = hp ? hp->HP : 0;
        const float starsBefore = s.stars();
        const size_t logBefore = c.log ? s.logCount(c.log) : 0;

        s.fire(c.path);
        EXPECT_NEAR(s.stars() - starsBefore, c.stars, 1e-5f) << what;
        if (c.log) {
            EXPECT_EQ(s.logCount(c.log), logBefore + 1) << what;
        }
        if (c.damage) {
            ASSERT_TRUE(hp) << what;
            EXPECT_EQ(hpBefore - hp->HP, c.damage) << what;
        }
        if (auto anim = target->getComponent<engine::Animator>()) {
            EXPECT_EQ(anim->getBool("Die"), c.die) << what;
            EXPECT_EQ(anim->currentState().isName("Death") || anim->nextState().isName("Death"), c.death) << what;
        } else {
            EXPECT_FALSE(c.die || c.death) << what << ": no animator";
        }
        if (c.damage)
            continue; // whether it dies of it is its hit points' business
        const float settle = c.gone > 0.0f ? c.gone : 3.0f;
        s.play(settle - 0.2f);
        EXPECT_TRUE(ref.valid()) << what << ": gone too soon";
        s.play(0.4f);
        EXPECT_EQ(ref.valid(), c.gone == 0.0f) << what;
    }
}

} // namespace
