// Shooting mode, the gun changer, the robot's and the helicopter's guns, in small real scenes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioService.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Gui.h"
#include "game/city/GettingSpawnPoints.h"
#include "game/combat/DamageManager.h"
#include "game/combat/ObjectDestruction.h"
#include "game/core/StaticClass.h"
#include "game/hero/FireManagerScript.h"
#include "game/hero/HeroGuns.h"
#include "game/hero/RobotMeleeController.h"
#include "game/level/HealthStaminaHandler.h"
#include "tests/support/Trace.h"
#include "tests/support/Scaffold.h"

using game::FireManagerScript;

namespace {

// Runs the shooting code in small live scenes, stepped 0.02 s at a time, and checks what a shot
// leaves behind: hit points, energy, stars, log lines and spawned bullets. Range builds a hero, an
// aiming camera, a muzzle and a manager object that carries both the mode switch and the robot's
// gun; HeliRange adds the helicopter's gun to that scene. A shot test sets up a target, raises key
// F or the fire control, steps frames and then reads the results. Each scene owns its runtime, so
// the current gun and other shared flags do not leak between cases.
constexpr float kFrame = 1.0f / 50.0f;

// No transitions are added, so the controller leaves Idle only when code plays a state by name.
// The bools just hold what was last written, which lets a test read them back without a state
// change getting in the way.
engine::AnimatorControllerRef animatorWith(std::initializer_list<const char*> states)
{
    auto c = std::make_shared<engine::AnimatorController>();
    c->addBool("Punch").addBool("Fire").addBool("FireFalse").addBool("Die");
    auto& base = c->addLayer("Base");
    base.addState("Idle", 1.0f);
    for (const char* s : states)
        base.addState(s, 1.0f, false);
    return c;
}

// Lays the scene out along one line: the hero stands at z -30, the aiming camera at z -20 looks
// along +Z at height 5, and targets go to z 10. The hero is thus behind the camera and out of the
// ray unless a test moves him. The objects belong to rt; the raw pointers kept here are borrowed.
struct Range {
    Range()
    {
        // This size fixes the screen centre at (640, 360), which the crosshair tests compute with.
        rt.service<engine::UiSystem>().setScreenSize({1280, 720});
        testing_support::addGround(rt);

        vitals = &testing_support::addVitals(rt);
        // Stars start empty so that a gain reads directly as the fill amount, 0.04 for one
        // rewarded hit.
        vitals->Stars->setFillAmount(0.0f);
        vitals->setEnabled(false); // plain bars

        hero = &rt.createObject("Hero");
        hero->setTag("Player");
        hero->transform().setPosition({0, 0.05f, -30});
        hero->addComponent<engine::CapsuleCollider>(0.5f, 2.0f, 1, glm::vec3(0, 1, 0));
        hero->addComponent<engine::Rigidbody>(1.0f).setFreezeRotation(true);
        animator = &hero->addComponent<engine::Animator>(animatorWith({"Fire", "Kick"}));
        melee = &hero->addComponent<game::RobotMeleeController>();
        melee->useLocomotion = false;

        // The aiming camera looks along +Z through the screen centre at (0, 5, z).
        fireCam = &rt.createObject("FireCam");
        fireCam->transform().setPosition({0, 5, -20});
        fireCam->addComponent<engine::Camera>();
        fireCam->setActive(false);
        normalCam = &rt.createObject("NormalCam");
        spawner = &rt.createObject("Muzzle");
        spawner->transform().setPosition({2, 4, -18});

        manager = &rt.createObject("fireManager");
        fire = &manager->addComponent<FireManagerScript>();
        gun = &manager->addComponent<game::bulletInstantiation>();
        // Four entries in both lists, one for each gun number from 0 to 3, so that a test may pick
        // any gun. The shared interval of 0.1 s is five frames.
        gun->bullet.assign(4, bullet);
        gun->fireRate = {0.1f, 0.1f, 0.1f, 0.1f};
        gun->spawner = spawner;
        gun->FireCamera = fireCam;
        gun->crosshairImage = engine::Texture::solid({1, 1, 1, 1}, 32);
        // The gun starts off because ShootStart is expected to switch it on; left on, the check
        // after that call would prove nothing.
        gun->setEnabled(false);
        fire->Player = hero;
        fire->FireCam = fireCam;
        fire->NormalCam = normalCam;
        // Five names but four models: slot 0 is the empty hand, so the model for slot n has index
        // n - 1.
        fire->Guns = {"empty", "gun1", "gun2", "gun3", "gun4"};
        for (const char* n : {"Fire1", "Fire2", "Punch"})
            buttons.push_back(&rt.createObject(n));
        fire->fireButton1 = buttons[0];
        fire->fireButton2 = buttons[1];
        fire->PunchButton = buttons[2];
        auto& changer = rt.createObject("GunChanger");
        changer.addComponent<engine::Image>();
        fire->GunChangerButton = &changer.addComponent<engine::Button>();
        for (int i = 0; i < 4; ++i)
            fire->GunsObjects.emplace_back(&rt.createObject("GunModel" + std::to_string(i), hero));
        // One frame runs here so that the components' start-up is over before a test begins to
        // count its own frames.
        frame();
    }
    ~Range()
    {
    }
    void frame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            rt.frame(kFrame);
    }
    // A target in the camera's line, 30 m ahead.
    engine::GameObject& target(const char* tag, const char* name = "Target")
    {
        auto& o = rt.createObject(name);
        o.setTag(tag);
        // Height 5 matches the camera, and the 4 m box spans y 3 to 7, so the ray through the
        // screen centre meets its front face at z 8.
        o.transform().setPosition({0, 5, 10});
        o.addComponent<engine::BoxCollider>(glm::vec3(4.0f));
        o.addComponent<engine::Animator>(animatorWith({"Death"}));
        return o;
    }
    size_t named(const std::string& name) const { return testing_support::countNamed(rt, name); }
    float stars() const { return vitals->Stars->fillAmount(); }

    // Declared first, so destroyed last: the button list and the bullet prefab below go before the
    // runtime does. Member initialisers also finish before the constructor body, which is why the
    // body can already use the prefab.
    engine::Runtime rt{testing_support::quietOptions()};
    game::HealthStaminaHandler* vitals = nullptr;
    engine::GameObject* hero = nullptr;
    engine::Animator* animator = nullptr;
    game::RobotMeleeController* melee = nullptr;
    engine::GameObject *fireCam = nullptr, *normalCam = nullptr, *spawner = nullptr, *manager = nullptr;
    FireManagerScript* fire = nullptr;
    game::bulletInstantiation* gun = nullptr;
    std::vector<engine::GameObject*> buttons;
    engine::PrefabRef bullet = engine::makePrefab("Bullet", [](engine::GameObject& root) {
        root.addComponent<engine::Rigidbody>(0.1f).setUseGravity(false);
    });
};

} // namespace

// --- shooting mode and the fire hook ----------------------------------------------------------

TEST(FireManagerScript, ShootingModeSwapsCamerasEnablesTheGunAndSignalsTheAnimatorOnce)
{
    Range r;
    // A heading other than zero, so that the manager's copy of it can be told from an untouched
    // rotation.
    r.hero->transform().setEulerAngles({0, 30, 0});
    r.fire->ShootStart();
    EXPECT_TRUE(r.fire->startFire);
    EXPECT_TRUE(r.fireCam->activeSelf());
    EXPECT_FALSE(r.normalCam->activeSelf());
    EXPECT_TRUE(r.gun->enabled());
    // StartShooting is a one-shot signal: ShootStart raises it, and the melee controller's next
    // input step lowers it and sets firing in its place.
    EXPECT_TRUE(FireManagerScript::shared(r.rt).StartShooting);
    EXPECT_FALSE(FireManagerScript::shared(r.rt).AnimationEnd);
    EXPECT_TRUE(r.rt.log().contains("False"));
    EXPECT_NEAR(r.manager->transform().eulerAngles().y, 30.0f, 0.01f);
    // Raised by hand so that the next frame has something to lower.
    r.animator->setBool("FireFalse", true);

    r.frame(); // the controller's input step consumes the signal
    EXPECT_FALSE(FireManagerScript::shared(r.rt).StartShooting);
    EXPECT_TRUE(r.melee->firing);
    EXPECT_FALSE(r.animator->getBool("FireFalse"));
    r.frame(); // its animator step raised "Fire"; the next input step lowers firing
    EXPECT_FALSE(r.melee->firing);
    EXPECT_TRUE(r.animator->getBool("Fire"));
    r.frame();
    EXPECT_FALSE(r.animator->getBool("Fire"));

    r.fire->ShootStart(); // already on: nothing
    EXPECT_FALSE(FireManagerScript::shared(r.rt).StartShooting);

    // The pitch of 10 must be gone after ShootEnd while the heading of 140 stays, which tells
    // levelling from a full reset.
    r.hero->transform().setEulerAngles({10, 140, 0});
    r.fire->ShootEnd();
    EXPECT_FALSE(r.fire->startFire);
    EXPECT_FALSE(r.fireCam->activeSelf());
    EXPECT_TRUE(r.normalCam->activeSelf());
    EXPECT_FALSE(r.gun->enabled());
    EXPECT_TRUE(FireManagerScript::shared(r.rt).AnimationEnd);
    // Upright on its own heading, the follow camera behind it.
    const glm::vec3 e = r.hero->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 0.01f);
    EXPECT_NEAR(e.y, 140.0f, 0.01f);
    EXPECT_NEAR(r.normalCam->transform().eulerAngles().y, 140.0f, 0.01f);
    // AnimationEnd reaches the animator as FireFalse in the frame after ShootEnd.
    r.frame();
    EXPECT_TRUE(r.animator->getBool("FireFalse"));

    // The test controller has no transitions, so finding Fire afterwards means that key 1 led to
    // the state being played by name.
    r.rt.input().press("1");
    r.frame(2);
    EXPECT_TRUE(r.animator->currentState().isName("Fire"));
}

// Walks once round the list and one step further. count is the slot, with 0 for the empty hand;
// the gun number is count - 1, except that the empty slot leaves the previous number, here 3, in
// place. The sixth press shows the cycle starting again with gun 0.
TEST(FireManagerScript, TheGunChangerCyclesFourGunsAndAnEmptySlotThatKeepsTheLastGun)
{
    Range r;
    struct Step {
        int count, gun;
        const char* icon;
        int model; // -1: none shown
        bool punchShown;
    };
    const Step steps[] = {{1, 0, "gun1", 0, false}, {2, 1, "gun2", 1, false}, {3, 2, "gun3", 2, false},
                          {4, 3, "gun4", 3, false}, {0, 3, "empty", -1, true},  {1, 0, "gun1", 0, false}};
    for (const Step& s : steps) {
        r.fire->GunChanger();
        EXPECT_EQ(r.fire->count, s.count);
        EXPECT_EQ(FireManagerScript::shared(r.rt).currentGun, s.gun);
        EXPECT_EQ(r.fire->gunchangerImage->texture, s.icon);
        // A model of -1 equals no index, so the empty slot expects all four models hidden.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r.fire->GunsObjects[static_cast<size_t>(i)]->activeSelf(), i == s.model) << s.count << " " << i;
        // Punch and fire buttons trade places: the punch button shows with the empty hand, the two
        // fire buttons with a gun.
        EXPECT_EQ(r.buttons[2]->activeSelf(), s.punchShown);
        EXPECT_EQ(r.buttons[0]->activeSelf(), !s.punchShown);
        EXPECT_EQ(r.buttons[1]->activeSelf(), !s.punchShown);
    }
}

// --- the robot's gun --------------------------------------------------------------------------

TEST(bulletInstantiation, TheFireControlDrainsEnergyByGunHitOrMiss)
{
    struct Case {
        int gun;
        float drainPerShot;
    };
    // Drain per shot is a rate times one frame: gun 1 takes 5 * 0.02 = 0.1 of the bar, gun 2 takes
    // 0.002, gun 3 takes 0.004 and gun 0 nothing. A fresh scene for each gun starts from a full
    // bar.
    for (const Case& c : {Case{0, 0.0f}, Case{1, 5.0f * kFrame}, Case{2, 0.1f * kFrame}, Case{3, 0.2f * kFrame}}) {
        Range r;
        FireManagerScript::shared(r.rt).currentGun = c.gun;
        r.fire->ShootStart();
        r.frame(); // the gun's first frame lets go of the fire control
        // The fire control now counts as held until StopFire, so the frames that follow keep
        // shooting at the gun's interval.
        r.gun->FireFunction();
        r.frame(); // the sky: no target, still a shot
        EXPECT_TRUE(game::GettingSpawnPoints::shared(r.rt).DestructionStarted);
        EXPECT_EQ(r.named("Bullet"), 0u);
        EXPECT_NEAR(r.vitals->ExpBar->fillAmount(), 1.0f - c.drainPerShot, 1e-4f) << c.gun;
        // Four frames bring the time since the shot to 0.08 s; two more reach 0.12 s, past the
        // interval, and one further shot is due. For gun 1 the bar goes from 0.9 to 0.8.
        r.frame(4); // inside the 0.1 s interval: no second shot
        EXPECT_NEAR(r.vitals->ExpBar->fillAmount(), 1.0f - c.drainPerShot, 1e-4f) << c.gun;
        r.frame(2);
        EXPECT_NEAR(r.vitals->ExpBar->fillAmount(), 1.0f - 2 * c.drainPerShot, 1e-4f) << c.gun;
        r.gun->StopFire();
        // The on-screen fire control holds "Fire1": shots while held, none after.
        r.rt.input().setButton("Fire1", true, "touch");
        // Six frames are 0.12 s, room for one more shot, the third in total.
        r.frame(6);
        EXPECT_NEAR(r.vitals->ExpBar->fillAmount(), 1.0f - 3 * c.drainPerShot, 1e-4f) << c.gun;
        r.rt.input().setButton("Fire1", false, "touch");
        // These 0.4 s would hold about four shots if the release were missed.
        r.frame(20);
        EXPECT_NEAR(r.vitals->ExpBar->fillAmount(), 1.0f - 3 * c.drainPerShot, 1e-4f) << c.gun;
    }
}

// Shots and damage run at different rates. Key F keeps firing at the gun's interval, logging hits
// and spawning bullets, but the 20 points of damage land two seconds apart: 1000 goes to 980, 960
// and 940.
TEST(bulletInstantiation, KeyFDamagesAnEnemyAtMostEveryTwoSeconds)
{
    Range r;
    auto& enemy = r.target("Enemy");
    auto& hp = enemy.addComponent<game::DamageManager>();
    hp.HP = 1000;
    r.fire->ShootStart();
    r.frame();
    r.rt.input().setKey("F", true);
    r.frame(250); // five seconds
    r.rt.input().setKey("F", false);
    EXPECT_EQ(hp.HP, 1000 - 3 * 20); // at 0, 2 and 4 seconds
    // About fifty shots fit into five seconds at 0.1 s each; the bound of 40 allows for intervals
    // that stretch to a sixth frame.
    EXPECT_GT(r.rt.log().count("Enemy is Hitting"), 40u);
    EXPECT_GT(r.rt.log().count("ColliderEnemy"), 40u);
    EXPECT_FLOAT_EQ(r.stars(), 0.0f);
    EXPECT_GT(r.named("Bullet"), 20u); // in flight, each gone after three seconds
    // 160 frames are 3.2 s with the key up, longer than a bullet's three seconds.
    r.frame(160);
    EXPECT_EQ(r.named("Bullet"), 0u);
    EXPECT_FLOAT_EQ(r.vitals->ExpBar->fillAmount(), 1.0f); // key F costs no energy
}

// The fire control's hit takes 20 points, gives 0.04 stars and sets once. For two seconds after
// it, key F may be held down but does no damage.
TEST(bulletInstantiation, AFireControlHitHoldsKeyFBackForTwoSecondsOnly)
{
    Range r;
    auto& hp = r.target("Enemy").addComponent<game::DamageManager>();
    hp.HP = 1000;
    r.fire->ShootStart();
    r.frame();
    r.gun->FireFunction();
    r.frame();
    r.gun->StopFire();
    EXPECT_EQ(hp.HP, 980);
    EXPECT_NEAR(r.stars(), 0.04f, 1e-5f);
    EXPECT_TRUE(r.gun->once);
    r.rt.input().setKey("F", true);
    // 90 frames are 1.8 s, still inside the wait; 15 more make 2.1 s and let one key F hit
    // through, 980 to 960.
    r.frame(90);
    EXPECT_EQ(hp.HP, 980);
    r.frame(15); // past two seconds
    EXPECT_EQ(hp.HP, 960);
}

// Three tags by two controls, with the same outcome expected: the death state, 0.04 stars and
// removal about three seconds later. targetPeople stays at 5, so these deaths do not lower it.
TEST(bulletInstantiation, PedestriansPoliceAndSoldiersDieByEitherControlAndCountNothing)
{
    for (const char* tag : {"Pedestrians", "PoliceOfficer", "Solider"}) {
        for (bool key : {true, false}) {
            Range r;
            game::StaticClass::of(r.rt).targetPeople = 5;
            auto& victim = r.target(tag, "Victim");
            // This pointer is good only while the victim exists, so it is read right after the
            // shot, before the removal.
            auto* victimAnim = victim.getComponent<engine::Animator>().get();
            r.fire->ShootStart();
            r.frame();
            if (key)
                r.rt.input().press("F");
            else
                r.gun->FireFunction();
            r.frame();
            r.gun->StopFire();
            // During a blend Death is still the next state and not yet the current one, so either
            // counts.
            EXPECT_TRUE(victimAnim->currentState().isName("Death") ||
                        victimAnim->nextState().isName("Death")) << tag;
            EXPECT_NEAR(r.stars(), 0.04f, 1e-5f) << tag << key;
            // The line is expected only for the fire control on a pedestrian, in spite of the
            // police named in its text.
            EXPECT_EQ(r.rt.log().count("Police / Pedestrians Hitted"),
                      !key && std::string(tag) == "Pedestrians" ? 1u : 0u) << tag << key;
            // 148 frames after the shot are 2.96 s and 3 more make 3.02 s, either side of the
            // three-second removal.
            r.frame(148);
            EXPECT_EQ(r.named("Victim"), 1u) << tag;
            r.frame(3);
            EXPECT_EQ(r.named("Victim"), 0u) << tag;
            EXPECT_EQ(game::StaticClass::of(r.rt).targetPeople, 5);
        }
    }
}

// Uses two scenes. In the first, key F leaves the tower standing and the fire control then starts
// its collapse. In the second the ray meets the hero, which is logged, but no bullet is spawned.
TEST(bulletInstantiation, TheFireControlBringsAStructureDownAndTheHeroIsNeverTargeted)
{
    Range r;
    auto& tower = r.target("Destroyable", "Tower");
    tower.addComponent<engine::Rigidbody>(10.0f).setIsKinematic(true);
    tower.addComponent<engine::AudioSource>();
    auto& collapse = tower.addComponent<game::ObjectDestruction>();
    collapse.explosion = &r.rt.createObject("Boom");
    r.fire->ShootStart();
    r.rt.input().press("F"); // key F leaves structures alone
    r.frame();
    EXPECT_FALSE(collapse.collapsing());
    // Ten frames, 0.2 s, let the 0.1 s interval run out, so the key's shot does not hold up the
    // fire control's.
    r.frame(10);
    r.gun->FireFunction();
    r.frame();
    EXPECT_TRUE(collapse.collapsing());
    EXPECT_TRUE(r.gun->once);

    Range h;
    // The capsule reaches 2 m up from the feet, so at y 4 it spans 4 to 6 and the ray at height 5
    // goes through its middle.
    h.hero->transform().setPosition({0, 4, 0}); // the hero in the line of fire
    // Gravity would pull him out of the ray in the frames before the shot.
    h.hero->getComponent<engine::Rigidbody>()->setUseGravity(false);
    h.frame();
    h.fire->ShootStart();
    h.frame();
    h.gun->FireFunction();
    h.frame();
    EXPECT_TRUE(h.rt.log().contains("ColliderPlayer"));
    EXPECT_EQ(h.named("Bullet"), 0u);
}

// The 32-pixel texture is centred by taking off half its size, which puts its corner at (624,
// 344). Commands are matched by texture, so others in the same list do not matter.
TEST(bulletInstantiation, DrawsTheCrosshairAtTheScreenCentre)
{
    Range r;
    r.fire->ShootStart();
    r.frame();
    bool drawn = false;
    for (const auto& c : engine::gui::commands(r.rt))
        if (c.texture == r.gun->crosshairImage) {
            drawn = true;
            EXPECT_FLOAT_EQ(c.rect.x, 640 - 16);
            EXPECT_FLOAT_EQ(c.rect.y, 360 - 16);
        }
    EXPECT_TRUE(drawn);
}

// --- the helicopter's gun ---------------------------------------------------------------------

namespace {

// The robot's gun stays off here, since the helicopter tests do not call ShootStart; the aiming
// camera is therefore switched on by hand. The base constructor has already run its frame by then,
// so the one at the end gives the added components theirs.
struct HeliRange : Range {
    HeliRange()
    {
        auto& heli = rt.createObject("Heli");
        heli.addComponent<engine::AudioSource>();
        heliGun = &heli.addComponent<game::HeliFireHandler>();
        heliGun->bullet = bullet;
        heliGun->spawner = spawner;
        fireCam->setActive(true);
        heliGun->FireCamera = fireCam;
        heliGun->fireRate = 0.1f;
        heliGun->fireSound = std::make_shared<engine::AudioClip>(engine::AudioClip{"bang", 44100, std::vector<float>(4410, 0.1f)});
        // Muzzle and camera are one object, so their directions agree and the crosshair is
        // expected in the middle of the screen.
        heliGun->muzzle = fireCam;
        heliGun->cam = fireCam->getComponent<engine::Camera>();
        auto& canvasItem = rt.createObject("Crosshair");
        heliGun->crosshairImage = &canvasItem.addComponent<engine::UiRect>();
        frame();
    }
    game::HeliFireHandler* heliGun = nullptr;
};

} // namespace

// The ray hits Wall, an untagged child that holds the collider, while the tag, the body and
// ObjectDestruction sit on Tower. A hit has to be passed up to the structure, and three of them
// must lower targetDestruction once, 10 to 9.
TEST(HeliFireHandler, HitsOnAStructurePartCountItOnceAndBringItDown)
{
    for (bool key : {true, false}) {
        HeliRange r;
        game::StaticClass::of(r.rt).targetDestruction = 10;
        auto& tower = r.rt.createObject("Tower");
        tower.setTag("Destroyable");
        tower.transform().setPosition({0, 5, 10}); // its collapse tumbles it about the line of fire
        tower.addComponent<engine::Rigidbody>(10.0f).setUseGravity(false);
        tower.addComponent<engine::AudioSource>();
        auto& collapse = tower.addComponent<game::ObjectDestruction>();
        collapse.explosion = &r.rt.createObject("Boom");
        auto& wall = r.rt.createObject("Wall", &tower);
        wall.transform().setPosition({0, 5, 10});
        wall.addComponent<engine::BoxCollider>(glm::vec3(6.0f));
        r.frame();
        for (int shot = 0; shot < 3; ++shot) {
            if (key)
                r.rt.input().press("F");
            else
                r.heliGun->FireFunction();
            r.frame();
            r.heliGun->StopFire();
            // With the shot's own frame this makes 0.12 s, past the 0.1 s interval, so each pass
            // can fire afresh.
            r.frame(5);
        }
        EXPECT_EQ(game::StaticClass::of(r.rt).targetDestruction, 9) << key;
        EXPECT_TRUE(collapse.collapsing());
        EXPECT_EQ(r.rt.log().count("ColliderUntaggedName Wall"), key ? 3u : 0u);
        EXPECT_GT(tower.getComponent<engine::Rigidbody>()->velocity().x, 0.0f);
        r.frame(110); // its removal does not count it again
        EXPECT_FALSE(r.rt.find("Tower").valid()) << key;
        EXPECT_EQ(game::StaticClass::of(r.rt).targetDestruction, 9) << key;
    }
}

// A hit sets Die and has the enemy removed about two seconds later, but HP stays at 100. The
// controls differ in the rest: the fire control gives 0.04 stars and plays nothing on this source,
// key F plays the sound and gives no stars.
TEST(HeliFireHandler, EnemiesAreFelledWithoutDamageAndOnlyTheFireControlGivesStars)
{
    for (bool key : {true, false}) {
        HeliRange r;
        auto& enemy = r.target("Enemy", "Gunner");
        auto& hp = enemy.addComponent<game::DamageManager>();
        hp.HP = 100;
        if (key)
            r.rt.input().press("F");
        else
            r.heliGun->FireFunction();
        r.frame();
        r.heliGun->StopFire();
        EXPECT_TRUE(enemy.getComponent<engine::Animator>()->getBool("Die"));
        EXPECT_EQ(hp.HP, 100);
        EXPECT_NEAR(r.stars(), key ? 0.0f : 0.04f, 1e-5f);
        EXPECT_EQ(r.heliGun->getComponent<engine::AudioSource>()->playCount(), key ? 1u : 0u); // key F's shot sound
        r.frame(101);
        EXPECT_EQ(r.named("Gunner"), 0u);
    }
}

// Anchors are fractions of the screen, so 0.5 is the middle. The enemy gives the muzzle's line
// something to meet, 28 m ahead.
TEST(HeliFireHandler, TheCrosshairFollowsWhereTheMuzzlePoints)
{
    HeliRange r;
    r.target("Enemy");
    r.frame();
    const engine::UiRect& ch = *r.heliGun->crosshairImage;
    EXPECT_NEAR(ch.anchorMin.x, 0.5f, 0.01f);
    EXPECT_NEAR(ch.anchorMin.y, 0.5f, 0.01f);
}

// --- crosshair and turntable ------------------------------------------------------------------

TEST(CrossHairScript, SitsAtTheScreenCentreAndTheTurntableTurnsThreeDegreesAFrame)
{
    Range r;
    auto& o = r.rt.createObject("Crosshair");
    auto& ch = o.addComponent<game::CrossHairScript>();
    // An odd size shows the rounding: (1280 - 33) / 2 is integer division and gives 623, not
    // 623.5, and likewise 343 down the screen.
    ch.crosshair = engine::Texture::solid({1, 1, 1, 1}, 33);
    auto& table = r.rt.createObject("Turntable");
    table.transform().setEulerAngles({0, 10, 0});
    table.addComponent<game::CharacterRotation>();
    // Ten frames at three degrees add 30 to the starting heading of 10.
    r.frame(10);
    EXPECT_FLOAT_EQ(ch.position.x, (1280 - 33) / 2);
    EXPECT_FLOAT_EQ(ch.position.y, (720 - 33) / 2);
    EXPECT_FLOAT_EQ(ch.position.w, 33);
    EXPECT_NEAR(table.transform().eulerAngles().y, 40.0f, 0.01f);
}
