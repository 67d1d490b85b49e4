// The robot's walk relative to the camera and its ground-pound and fireball, in a small real scene.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioService.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/DamageManager.h"
#include "game/core/StaticClass.h"
#include "game/hero/MoveBehaviour.h"
#include "game/level/HealthStaminaHandler.h"
#include "tests/support/Trace.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Scaffold.h"

namespace {

constexpr float kFrame = 1.0f / 50.0f; // one physics step a frame

struct Arena {
    Arena()
    {
        testing_support::addGround(rt);

        auto& vitals = testing_support::addVitals(rt);
        vitals.Stars->setFillAmount(0.0f);
        stars = vitals.Stars.tryGet();

        // The camera looks along +Z, so "forward" is +Z and "right" is +X.
        camera = &rt.createObject("Camera");
        camera->transform().setPosition({0, 10, -20});

        auto controller = std::make_shared<engine::AnimatorController>();
        controller->addFloat("Speed").addFloat("H").addFloat("V").addBool("Grounded").addTrigger("Jump").addTrigger("Attack");
        controller->addLayer("Base").addState("Idle", 1.0f);
        hero = &rt.createObject("Hero");
        hero->setTag("Player");
        hero->transform().setPosition({0, 0.05f, 0});
        hero->addComponent<engine::CapsuleCollider>(1.0f, 4.0f, 1, glm::vec3(0, 2, 0));
        hero->addComponent<engine::Rigidbody>(100.0f).setFreezeRotation(true);
        hero->addComponent<engine::Animator>(controller);
        hero->addComponent<kits::ThirdPersonBase>().camera = camera;
        move = &hero->addComponent<game::MoveBehaviour>();
        move->attackPoint = &rt.createObject("attackPoint", hero);
        move->firePoint = &rt.createObject("firePoint", hero);
        move->attackParticles = engine::makePrefab("Hit", [](engine::GameObject&) {});
        move->fireParticles = engine::makePrefab("Fireball", [](engine::GameObject&) {});
        frame();
    }
    void input(float h, float v)
    {
        rt.input().setAxis("Horizontal", h);
        rt.input().setAxis("Vertical", v);
    }
    void frame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            rt.frame(kFrame);
    }
    size_t named(const std::string& name) const { return testing_support::countNamed(rt, name); }
    glm::vec2 flat() const { return {hero->transform().position().x, hero->transform().position().z}; }

    engine::Runtime rt{testing_support::quietOptions()};
    engine::GameObject* camera = nullptr;
    engine::GameObject* hero = nullptr;
    game::MoveBehaviour* move = nullptr;
    engine::Image* stars = nullptr;
};

} // namespace

TEST(MoveBehaviour, NoInputNoMotion)
{
    Arena a;
    glm::vec2 before = a.flat();
    a.frame(50);
    EXPECT_EQ(a.move->speed, 0.0f);
    EXPECT_NEAR(glm::distance(a.flat(), before), 0.0f, 1e-3f);
}

TEST(MoveBehaviour, DiagonalInputWalksRootTwoFasterAndFacesBetweenForwardAndRight)
{
    Arena a;
    a.input(1.0f, 1.0f);
    a.frame(); // the base reads the axes in Update, after this frame's physics step
    glm::vec2 before = a.flat();
    a.frame(50); // one second
    glm::vec2 moved = a.flat() - before;
    EXPECT_NEAR(glm::length(moved), 25.0f * std::sqrt(2.0f), 0.5f);
    EXPECT_NEAR(moved.x, moved.y, 0.05f);
    EXPECT_FLOAT_EQ(a.move->speed, 1.0f);
    EXPECT_GT(a.hero->getComponent<engine::Animator>()->getFloat("Speed"), 0.95f);
    a.frame(200); // the turn smooths in
    glm::vec3 facing = a.hero->transform().forward();
    EXPECT_NEAR(std::atan2(facing.x, facing.z), 3.14159265f / 4.0f, 0.02f);
}

TEST(MoveBehaviour, WalkingFollowsTheCamera)
{
    Arena a;
    a.camera->transform().setEulerAngles({0, 90, 0}); // looking along +X
    a.input(0.0f, 1.0f);
    a.frame(25); // input given before a frame moves the hero in that frame's steps
    EXPECT_NEAR(a.flat().x, 12.5f, 0.3f);
    EXPECT_NEAR(a.flat().y, 0.0f, 0.05f);
}

TEST(MoveBehaviour, OneGroundPoundAtATimeHitsTheEnemyOnceAndRaisesTheStarsToTheCap)
{
    Arena a;
    auto& enemy = a.rt.createObject("Gunner");
    enemy.setTag("Enemy");
    enemy.transform().setPosition({5, 1, 0});
    enemy.addComponent<engine::BoxCollider>(glm::vec3(1.0f));
    auto& hp = enemy.addComponent<game::DamageManager>();
    hp.HP = 100;
    a.frame();
    a.stars->setFillAmount(0.98f);
    a.move->Attack();
    a.frame(10);
    a.move->Attack(); // still in the first one: ignored
    EXPECT_TRUE(a.move->attack);
    a.frame(40);
    EXPECT_EQ(a.rt.log().count("Enemy is Targeted"), 1u);
    EXPECT_EQ(hp.HP, 60);
    // Raised to the cap (then decaying by 0.01 a second), never beyond it.
    EXPECT_GT(a.stars->fillAmount(), 0.995f);
    EXPECT_LE(a.stars->fillAmount(), 1.0f);
    a.frame(100);
    EXPECT_FALSE(a.move->attack);
    a.move->Attack();
    a.frame(45);
    EXPECT_EQ(a.rt.log().count("Enemy is Targeted"), 2u);
}

TEST(MoveBehaviour, GroundPoundWithNothingToHitLeavesAnEffectPerColliderFound)
{
    Arena a;
    a.move->Attack();
    a.frame(41); // 0.8 s
    // The hero's own capsule and the ground: two effects, both at the attack point.
    EXPECT_EQ(a.named("Hit"), 2u);
}

TEST(MoveBehaviour, FireballWaitsItsTurnAndLivesSixSeconds)
{
    Arena a;
    a.move->fireBall();
    a.frame(25);
    a.move->fireBall(); // at 0.5 s: ignored
    a.frame(16);        // 0.82 s
    EXPECT_EQ(a.named("Fireball"), 1u);
    a.frame(295);       // 6.72 s
    EXPECT_EQ(a.named("Fireball"), 1u);
    a.frame(10);        // past 6.8 s
    EXPECT_EQ(a.named("Fireball"), 0u);
}

TEST(MoveBehaviour, HidingTheRobotMidAttackDoesNotJamTheAttack)
{
    Arena a;
    a.move->Attack();
    a.frame(5);
    a.hero->setActive(false);
    EXPECT_FALSE(a.move->attack);
    a.hero->setActive(true);
    a.move->Attack();
    EXPECT_TRUE(a.move->attack);
}

// In the gameplay scene, through the 火 button: a fireball thrown while an older one is still out is
// not freed early by the older one's end, so a press in its own wind-up is still ignored.
TEST(MoveBehaviour, AnOldFireballDoesNotReleaseANewOnesGuard)
{
    testing_support::GameFixture f;
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.frame();
    auto seconds = [&](float s) { f.frame(static_cast<int>(std::lround(s / testing_support::GameFixture::kFrame))); };
    f.click("fireBall");
    seconds(6.5f); // the first is out and about to go
    f.click("fireBall");
    seconds(0.5f); // the first has ended; the second is still winding up
    f.click("fireBall");
    seconds(1.0f);
    EXPECT_EQ(testing_support::countNamed(f.runtime(), "Fireball"), 1u);
}
