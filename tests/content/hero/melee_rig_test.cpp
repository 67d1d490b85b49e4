// The robot as the gameplay scene rigs it: walking with MoveBehaviour, striking with the melee kit.
#include <gtest/gtest.h>

#include "content/hero/HeroModels.h"
#include "content/hero/HeroRig.h"
#include "content/hero/MeleeRig.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioService.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/DamageManager.h"
#include "game/combat/ObjectDestruction.h"
#include "engine/audio/AudioSource.h"
#include "game/core/StaticClass.h"
#include "game/hero/FireManagerScript.h"
#include "game/hero/HeroGuns.h"
#include "game/city/GettingSpawnPoints.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"
#include "game/hero/MeleeStrikes.h"
#include "game/hero/RobotMeleeController.h"
#include "game/level/HealthStaminaHandler.h"
#include "engine/ui/Widgets.h"
#include "tests/support/Trace.h"
#include "tests/support/Scaffold.h"
#include "tests/support/GameFixture.h"

namespace {

// Exercises the robot's punch, kick, jump slam and guns, and the helicopter's gun, mostly in a
// bare world of ground, vitals and one rigged robot. Tests start an action by a key, a button or a
// direct call, step frames, and read the outcome from hit points, velocities, log counts and the
// punch and jump state shared through the runtime. One test repeats the moves in the real gameplay
// scene and looks only for logged errors.
constexpr float kFrame = 1.0f / 50.0f;

// Building the model, rigging it for walking and adding the melee rig happen in that order on the
// same object. One frame is then run, so tests begin with a world that has already been stepped.
struct RiggedRobot {
    RiggedRobot()
    {
        testing_support::addGround(rt);
        vitals = &testing_support::addVitals(rt);
        // The vitals exist but are disabled; the helicopter gun test sets and reads the star bar
        // on them by hand.
        vitals->setEnabled(false);
        auto& camera = rt.createObject("Camera");
        camera.transform().setPosition({0, 10, -20});
        robot = &rt.createObject("Robot");
        robot->setTag("Player");
        robot->transform().setPosition({0, 0.05f, 0});
        content::hero::buildRobot(rt, *robot);
        content::hero::rigRobot(rt, *robot, camera);
        rig = content::hero::rigMelee(rt, *robot);
        frame();
    }
    void frame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            rt.frame(kFrame);
    }
    engine::Runtime rt{testing_support::quietOptions()};
    game::HealthStaminaHandler* vitals = nullptr;
    engine::GameObject* robot = nullptr;
    content::hero::MeleeRig rig;
};

} // namespace

TEST(MeleeRig, ThePunchButtonSwingsTheFistIntoATargetInFront)
{
    RiggedRobot r;
    auto& target = r.rt.createObject("Gunner");
    target.setTag("Enemy");
    // The box is 2 deep around z = 4, so its near face is at z = 3, within the swing measured
    // below. It spans y = 2 to 6.
    target.transform().setPosition({0, 4, 4});
    target.addComponent<engine::BoxCollider>(glm::vec3(2, 4, 2));
    // This size is 0.4 larger on each axis than the solid box added just before.
    content::hero::makeStrikeable(target, glm::vec3(2.4f, 4.4f, 2.4f));
    auto& hp = target.addComponent<game::DamageManager>();
    hp.HP = 1000;
    r.frame(5);
    // Taken after five frames and before the key press, so the reach below measures the swing
    // alone and not where the arm happens to rest.
    glm::vec3 rest = r.rig.fist->transform().position();
    r.rt.input().press("L");
    r.frame();
    EXPECT_TRUE(r.rig.controller->punching);
    EXPECT_TRUE(game::PunchHandler::shared(r.rt).PunchOccured);
    float reach = 0.0f;
    // The fist goes out and comes back within these 40 frames (0.8 s), so the furthest point has
    // to be gathered frame by frame; its final position would say nothing about the reach.
    for (int i = 0; i < 40; ++i) {
        r.frame();
        reach = std::max(reach, r.rig.fist->transform().position().z - rest.z);

    }
    EXPECT_GT(reach, 3.0f); // the arm swings out in front
    // One press must give one punch, and by now both the shared flag and the controller's own flag
    // have to be down again.
    EXPECT_EQ(r.rt.log().count("Punch Occured"), 1u);
    EXPECT_FALSE(game::PunchHandler::shared(r.rt).PunchOccured);
    EXPECT_FALSE(r.rig.controller->punching);
    // The blast's 20 around the fist, and the solid fist's own 100 on contact.
    EXPECT_EQ(hp.HP, 1000 - 20 - 100);
}

TEST(MeleeRig, AnIdleFistStrikesNothingAndTheKickPushesACarInFront)
{
    RiggedRobot r;
    // An enemy right where the resting fist is: only the punch's swing strikes.
    auto& gunner = r.rt.createObject("Gunner");
    gunner.setTag("Enemy");
    gunner.transform().setPosition(r.rig.fist->transform().position());
    gunner.addComponent<engine::BoxCollider>(glm::vec3(1.0f));
    auto& hp = gunner.addComponent<game::DamageManager>();
    hp.HP = 1000;
    auto& car = r.rt.createObject("Cruiser");
    car.setTag("PoliceCar");
    // With a depth of 1.2 the car spans z = 2.6 to 3.8, and its underside sits at y = 0.05, just
    // clear of the ground.
    car.transform().setPosition({0, 0.8f, 3.2f});
    car.addComponent<engine::BoxCollider>(glm::vec3(2.0f, 1.5f, 1.2f));
    // The velocity check below is made against a mass of 1, so changing the mass may call for a
    // new threshold.
    auto& body = car.addComponent<engine::Rigidbody>(1.0f);
    r.frame(20);
    // Twenty frames of contact with a resting fist must cost nothing; the same check after the
    // kick shows that a kick does not set the fist striking either.
    EXPECT_EQ(hp.HP, 1000);
    // Called directly instead of through the scene's kick button, which this bare world does not
    // have.
    r.rig.fire->Kick();
    r.frame(30);
    EXPECT_EQ(r.rt.log().count("Force Is Applied"), 1u);
    EXPECT_GT(body.velocity().z, 5.0f);
    EXPECT_EQ(hp.HP, 1000);
}

TEST(MeleeRig, TheJumpButtonArmsTheSlamAlongsideTheWalk)
{
    RiggedRobot r;
    // The axis stays held through the jump, so the forward distance below shows that leaving the
    // ground does not cancel the walk.
    r.rt.input().setAxis("Vertical", 1.0f);
    r.rt.input().pressButton("Jump");
    r.frame();
    EXPECT_TRUE(game::JumpHandler::shared(r.rt).JumpHappened);
    // Eleven frames in all since the press, or 0.22 s, so the height is read while the robot is
    // still in the air.
    r.frame(10);
    EXPECT_GT(r.robot->transform().position().y, 1.0f);
    EXPECT_GT(r.robot->transform().position().z, 2.0f); // still walking forward
}

TEST(MeleeRig, ShootingModeAimsOverTheShoulderAndTheFireControlHitsWhatIsAhead)
{
    RiggedRobot r;
    auto& follow = r.rt.createObject("FollowCam");
    // ShootStart hides this camera and ShootEnd shows it again; a plain object is enough, since
    // only its active state is read.
    r.rig.fire->NormalCam = &follow;
    // Fills three control slots of the fire manager with bare objects, standing in for the HUD
    // controls that this world lacks.
    for (auto* slot : {&r.rig.fire->fireButton1, &r.rig.fire->fireButton2, &r.rig.fire->PunchButton})
        *slot = &r.rt.createObject("Control");
    auto& changer = r.rt.createObject("GunChanger");
    changer.addComponent<engine::Image>();
    r.rig.fire->GunChangerButton = &changer.addComponent<engine::Button>();
    auto& gunner = r.rt.createObject("Gunner");
    gunner.setTag("Enemy");
    // The 4-unit cube covers x = 0.2 to 4.2, y = 3 to 7 and z = 13 to 17, to the robot's right and
    // ahead of it.
    gunner.transform().setPosition({2.2f, 5, 15});
    gunner.addComponent<engine::BoxCollider>(glm::vec3(4.0f));
    auto& hp = gunner.addComponent<game::DamageManager>();
    hp.HP = 100;
    r.frame();
    // A gun has to be chosen before shooting mode starts, and the first change brings up index 0.
    r.rig.fire->GunChanger(); // gun 0 in hand
    EXPECT_TRUE(r.rig.fire->GunsObjects[0]->activeSelf());
    r.rig.fire->ShootStart();
    EXPECT_TRUE(r.rig.fireCamera->activeInHierarchy());
    EXPECT_FALSE(follow.activeSelf());
    r.frame();
    EXPECT_TRUE(r.rig.controller->firing);
    // Fire is held for a single frame, so the loss is that of one hit: 100 - 20 = 80.
    r.rig.gun->FireFunction();
    r.frame();
    r.rig.gun->StopFire();
    EXPECT_EQ(hp.HP, 80);
    EXPECT_TRUE(r.rt.log().contains("ColliderEnemy"));
    r.rig.fire->ShootEnd();
    EXPECT_FALSE(r.rig.gun->enabled());
    EXPECT_TRUE(follow.activeSelf());
}

// In the real gameplay scene the rigged robot punches, jumps, kicks and shoots without a fault logged.
TEST(MeleeRig, PlaysInTheGameplaySceneWithoutErrors)
{
    testing_support::GameFixture f;
    f.playLevel(0);
    engine::GameObject* hero = f.runtime().findPath("Player");
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(hero->activeInHierarchy());
    // Here the main camera is passed as well, which the bare fixture leaves out.
    auto rig = content::hero::rigMelee(f.runtime(), *hero, f.runtime().findPath("MainCamera"));
    // The name picks the slot to fill. It is turned into a std::string because comparing two char
    // pointers would compare addresses, not text.
    for (const char* n : {"Fire1", "Fire2", "PunchButton"})
        *(std::string(n) == "Fire1" ? &rig.fire->fireButton1 : std::string(n) == "Fire2" ? &rig.fire->fireButton2 : &rig.fire->PunchButton) =
            &f.runtime().createObject(n);
    auto& changer = f.runtime().createObject("GunChanger");
    changer.addComponent<engine::Image>();
    rig.fire->GunChangerButton = &changer.addComponent<engine::Button>();
    ASSERT_TRUE(rig.enemyNear->Kick.valid()); // the scene's kick button
    EXPECT_FALSE(f.shown("Canvas/RobotCanvas/KickButton"));
    f.click("ObjectiveOK");
    // Errors are looked for only from this index on, so lines logged while the level loaded and
    // the rig was made do not count.
    const size_t before = f.runtime().log().lines().size();
    auto& in = f.runtime().input();
    // Forward stays held for the rest of the run, so the moves below are all tried with walking
    // input present. Each gets frames to play out before the next begins.
    in.setAxis("Vertical", 1.0f);
    in.press("L");
    f.frame();
    EXPECT_TRUE(rig.controller->punching);
    f.frame(60);
    in.pressButton("Jump");
    f.frame(200);
    rig.fire->Kick();
    f.frame(30);
    rig.fire->GunChanger();
    rig.fire->ShootStart();
    f.frame();
    rig.gun->FireFunction();
    f.frame(60);
    rig.gun->StopFire();
    rig.fire->ShootEnd();
    f.frame(30);
    const auto& lines = f.runtime().log().lines();
    for (size_t i = before; i < lines.size(); ++i)
        EXPECT_NE(lines[i].level, engine::LogLevel::Error) << lines[i].text;
}

// The target sits on the camera's centre line, so the crosshair should end near the middle of the
// screen, and its horizontal anchor is accepted between 0.3 and 0.7. The kill is read from the
// animator's "Die" flag, the star bar and the shared destruction flag, all before the body is
// removed.
TEST(MeleeRig, TheHelicopterGunFellsWhatTheChaseCameraCentresAndMarksWhereTheNosePoints)
{
    RiggedRobot r;
    auto& heli = r.rt.createObject("PlayerCar");
    heli.transform().setPosition({0, 20, -40});
    auto& chase = r.rt.createObject("HeliCamera");
    chase.transform().setPosition({0, 24, -52});
    chase.transform().setEulerAngles({8, 0, 0});
    chase.addComponent<engine::Camera>();
    auto& hud = r.rt.createObject("CarCanvas");
    game::HeliFireHandler* gun = content::hero::rigHelicopterGun(r.rt, heli, chase, &hud);
    auto& target = r.rt.createObject("Gunner");
    target.setTag("Enemy");
    // On the chase camera's centre line, 60 m out.
    target.transform().setPosition(chase.transform().position() + chase.transform().forward() * 60.0f);
    // Reaching 15 units each way from its centre, the cube is a broad target, so the hit does not
    // hang on exact aim.
    target.addComponent<engine::BoxCollider>(glm::vec3(30.0f));
    auto controller = std::make_shared<engine::AnimatorController>();
    // The gun's hit is seen through this parameter, so the controller must declare it; one idle
    // state is enough.
    controller->addBool("Die").addLayer("Base").addState("Idle");
    auto& anim = target.addComponent<engine::Animator>(controller);
    r.frame();
    r.vitals->Stars->setFillAmount(0.5f);
    const float before = 0.5f;
    gun->FireFunction();
    r.frame();
    gun->StopFire();
    EXPECT_TRUE(anim.getBool("Die"));
    EXPECT_NEAR(r.vitals->Stars->fillAmount(), before + 0.04f, 1e-4f);
    EXPECT_TRUE(game::GettingSpawnPoints::shared(r.rt).DestructionStarted);
    const engine::UiRect& mark = *gun->crosshairImage;
    EXPECT_GT(mark.anchorMin.x, 0.3f); // moved onto the target's place on the screen
    EXPECT_LT(mark.anchorMin.x, 0.7f);
    // 101 frames are just over two seconds. After them the name no longer finds the target, so do
    // not use target or anim beyond this point.
    r.frame(101);
    EXPECT_FALSE(r.rt.find("Gunner").valid());
    game::GettingSpawnPoints::shared(r.rt).DestructionStarted = false;
}

// The collider and the strikeable volume are on the child wall, while the tag, the rigidbody and
// ObjectDestruction are on the parent tower. The punch therefore has to find its way from the part
// it touches up to the structure.
TEST(MeleeRig, PunchingAStrikeablePartOfAStructureBringsTheStructureDown)
{
    RiggedRobot r;
    auto& tower = r.rt.createObject("Tower");
    tower.setTag("Destroyable");
    tower.addComponent<engine::Rigidbody>(100.0f).setIsKinematic(true);
    tower.addComponent<engine::AudioSource>();
    auto& collapse = tower.addComponent<game::ObjectDestruction>();
    collapse.explosion = &r.rt.createObject("Boom");
    auto& wall = r.rt.createObject("Wall", &tower);
    // The same place and size as the target in the first punch test, so the swing is known to
    // reach it.
    wall.transform().setPosition({0, 4, 4});
    wall.addComponent<engine::BoxCollider>(glm::vec3(2, 4, 2));
    content::hero::makeStrikeable(wall, glm::vec3(2.4f, 4.4f, 2.4f));
    r.frame(5);
    r.rt.input().press("L");
    r.frame(40);
    EXPECT_EQ(r.rt.log().count("Punch Occured"), 1u);
    EXPECT_TRUE(collapse.collapsing());
}
