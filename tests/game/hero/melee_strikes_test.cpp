// The robot's slam, punch, kick, punching part, enemy indicator and sprint, in small real scenes.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/GettingSpawnPoints.h"
#include "game/city/PadestrianHandler.h"
#include "engine/physics/CharacterController.h"
#include "game/combat/DamageManager.h"
#include "game/combat/ObjectDestruction.h"
#include "game/core/FlagRegistry.h"
#include "game/core/StaticClass.h"
#include "game/hero/FireManagerScript.h"
#include "game/hero/MeleeStrikes.h"
#include "game/hero/RobotMeleeController.h"
#include "game/level/HealthStaminaHandler.h"
#include "tests/support/Trace.h"
#include "tests/support/Scaffold.h"

using game::FireManagerScript;
using game::JumpHandler;
using game::PunchHandler;

namespace {

// Puts the robot's close-range attacks through live scenes and checks their reach, cost and
// timing. Arena supplies a hero with a fist, vital bars, a slam sound and helpers that make
// targets. Slam and punch work in two steps: input on the controller raises a flag kept per
// runtime, then a landing or a fist entering a trigger volume uses that flag up and sets off the
// strike. The kick has a timed flag instead, open for two seconds. Some tests go through the
// input, others raise the flag directly to try the second step alone.
constexpr float kFrame = 1.0f / 50.0f; // one physics step a frame

// Punch can start from any state while its bool is up, and its state returns to Idle at its end.
// The bool must be down by then, or the punch would start again. Kick and Fire have no
// transitions, so they are entered by name, and left by name or by a punch.
engine::AnimatorControllerRef heroAnimator()
{
    auto c = std::make_shared<engine::AnimatorController>();
    c->addBool("Punch").addBool("Fire").addBool("FireFalse").addBool("SprintAnim").addBool("SprintEnd");
    c->addBool("Grounded", true).addFloat("Speed").addTrigger("Jump").addTrigger("Death");
    auto& base = c->addLayer("Base");
    base.addState("Idle", 1.0f);
    base.addState("Action.Punch", 1.0f, false);
    base.addState("Kick", 1.0f, false);
    base.addState("Fire", 1.0f, false);
    base.addAnyStateTransition("Action.Punch").when("Punch");
    base.addTransition("Action.Punch", "Idle").atExitTime(1.0f);
    return c;
}

// Sets the hero at the origin with the fist as a child at height 1.5. The bars are held still so
// that a change in them comes from the strike under test. The runtime owns the objects; the
// pointers kept here are borrowed.
struct Arena {
    Arena()
    {
        testing_support::addGround(rt);

        vitals = &testing_support::addVitals(rt);
        vitals->Stars->setFillAmount(0.0f);
        // Plain bars: no regeneration, and no loss when one runs empty.
        vitals->setEnabled(false);

        auto& sound = rt.createObject("JumpSound");
        // The tests do not hand this source to a JumpHandler. It has to be reached through the
        // scene, and the slam test checks that it plays.
        sound.setTag("JumpSound");
        jumpSound = &sound.addComponent<engine::AudioSource>();
        // 44100 samples at 44100 a second make one second of sound, so it is still playing when
        // the test looks a few frames after the landing.
        jumpSound->clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"slam", 44100, std::vector<float>(44100, 0.1f)});

        hero = &rt.createObject("Hero");
        hero->setTag("Player");
        hero->transform().setPosition({0, 0.05f, 0});
        hero->addComponent<engine::CapsuleCollider>(0.5f, 2.0f, 1, glm::vec3(0, 1, 0));
        hero->addComponent<engine::Rigidbody>(1.0f).setFreezeRotation(true);
        animator = &hero->addComponent<engine::Animator>(heroAnimator());
        melee = &hero->addComponent<game::RobotMeleeController>();
        fist = &rt.createObject("Fist", hero);
        fist->setTag("Punch");
        fist->transform().setLocalPosition({0, 1.5f, 0});
        // As a trigger the fist overlaps what it strikes instead of pushing it aside.
        fist->addComponent<engine::SphereCollider>(0.3f).setIsTrigger(true);
        frame();
    }
    ~Arena()
    {
    }
    void frame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            rt.frame(kFrame);
    }
    // Frames until the log has this line; false when it never came.
    bool frameUntil(const std::string& line, int most)
    {
        // The log is read before each frame, so the loop stops right after the frame that wrote
        // the line, and a line already there costs no frame. A limit of 200 is four seconds.
        for (int i = 0; i < most && !rt.log().contains(line); ++i)
            rt.frame(kFrame);
        return rt.log().contains(line);
    }
    // A null tag leaves the object's default one. A mass of zero adds no Rigidbody, so there is no
    // body for a blast to throw.
    engine::GameObject& box(const char* name, const char* tag, glm::vec3 at, glm::vec3 size, float mass = 0.0f)
    {
        auto& o = rt.createObject(name);
        if (tag)
            o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<engine::BoxCollider>(size);
        if (mass > 0.0f)
            o.addComponent<engine::Rigidbody>(mass);
        return o;
    }
    // Extra colliders go on the same object, each 0.2 m higher than the last, to show what a blast
    // does when it finds one enemy more than once. No mass is passed, so the enemy has no
    // Rigidbody unless the test adds one.
    game::DamageManager& enemy(glm::vec3 at, int colliders = 1)
    {
        auto& o = box("Enemy", "Enemy", at, glm::vec3(1.0f));
        for (int i = 1; i < colliders; ++i)
            o.addComponent<engine::BoxCollider>(glm::vec3(1.0f), glm::vec3(0, 0.2f * static_cast<float>(i), 0));
        auto& dm = o.addComponent<game::DamageManager>();
        dm.HP = 100;
        return dm;
    }
    size_t named(const std::string& name) const { return testing_support::countNamed(rt, name); }
    float stamina() const { return vitals->StaminaBar->fillAmount(); }
    float stars() const { return vitals->Stars->fillAmount(); }

    // The first member is destroyed last, after the effect prefab below.
    engine::Runtime rt{testing_support::quietOptions()};
    game::HealthStaminaHandler* vitals = nullptr;
    engine::AudioSource* jumpSound = nullptr;
    engine::GameObject* hero = nullptr;
    engine::GameObject* fist = nullptr;
    engine::Animator* animator = nullptr;
    game::RobotMeleeController* melee = nullptr;
    // An empty object is enough, since the tests only count it by name.
    engine::PrefabRef effect = engine::makePrefab("Effect", [](engine::GameObject&) {});
};

} // namespace

// --- ground slam ------------------------------------------------------------------------------

TEST(JumpHandler, AJumpArmsOneSlamThatBlastsAroundTheHeroOnLanding)
{
    // Follows one slam from start to end: the button raises JumpHappened, the landing on the pad
    // uses it up, and the blast, the stamina cost and the effect all come from that single
    // landing.
    Arena a;
    a.melee->useLocomotion = false;
    // Centre -0.05 plus half of 0.1 puts the pad's top at y 0, just under the hero's starting
    // height.
    auto& pad = a.box("Pad", nullptr, {0, -0.05f, 0}, {6, 0.1f, 6});
    pad.addComponent<JumpHandler>().particles = a.effect;
    auto& hp = a.enemy({6, 0.5f, 0}, 2);              // inside the radius-10 blast, two colliders
    auto& car = a.box("Car", "PoliceCar", {0, 0.5f, 5}, glm::vec3(1.0f), 1.0f);
    auto& far = a.enemy({0, 0.5f, -14});             // outside it
    a.frame(20);                                     // the hero rests on the pad: no slam unarmed
    EXPECT_FALSE(a.rt.log().contains("Jump Occured"));
    EXPECT_FLOAT_EQ(a.stamina(), 1.0f);

    a.rt.input().pressButton("Jump");
    a.frame();
    EXPECT_TRUE(JumpHandler::shared(a.rt).JumpHappened);
    EXPECT_TRUE(a.melee->isJumping);
    // It matters that this stops in the very frame of the landing: the push on the car is measured
    // one step later, before gravity and the ground can take it away.
    ASSERT_TRUE(a.frameUntil("Jump Occured", 200)); // up and down again
    a.frame(); // the blast's push acts in the next step
    EXPECT_GT(car.getComponent<engine::Rigidbody>()->velocity().y, 0.5f);
    EXPECT_GT(car.getComponent<engine::Rigidbody>()->velocity().z, 0.05f); // away from the hero
    // The hero stands in the middle of the blast and must not be thrown by it.
    EXPECT_LT(a.hero->getComponent<engine::Rigidbody>()->velocity().y, 0.5f);
    a.frame(5);
    EXPECT_EQ(a.rt.log().count("Jump Occured"), 1u);
    EXPECT_FALSE(JumpHandler::shared(a.rt).JumpHappened);
    EXPECT_FALSE(a.melee->isJumping);
    // A slam costs 0.05 of the bar, paid once although the blast found several colliders.
    EXPECT_NEAR(a.stamina(), 0.95f, 1e-4f);
    EXPECT_EQ(hp.HP, 60);                    // two colliders, two messages of 20
    EXPECT_NEAR(a.stars(), 0.08f, 1e-4f);    // raised twice
    EXPECT_EQ(far.HP, 100);
    EXPECT_TRUE(a.jumpSound->isPlaying());
    EXPECT_TRUE(game::GettingSpawnPoints::shared(a.rt).DestructionStarted);
    EXPECT_EQ(a.named("Effect"), 1u);
    a.frame(50);
    EXPECT_EQ(a.named("Effect"), 0u); // gone after a second

    // Walking off and back on without a new jump does nothing.
    a.hero->transform().setPosition({0, 3, 0});
    // Two seconds are ample for a 3 m fall, which takes about 0.8 s under normal gravity.
    a.frame(100);
    EXPECT_EQ(a.rt.log().count("Jump Occured"), 1u);
}

// The object landed on is Roof, whose parent carries the Destroyable tag and ObjectDestruction.
// The landing starts the parent's collapse, and the enemy on the ground keeps its 100 points.
TEST(JumpHandler, ASlammedPartOfAStructureBringsTheStructureDownInsteadOfABlast)
{
    Arena a;
    auto& structure = a.rt.createObject("Tower");
    structure.setTag("Destroyable");
    structure.transform().setPosition({0, 20, 0});
    // Kinematic, so the tower holds its height with nothing under it until the slam.
    structure.addComponent<engine::Rigidbody>(10.0f).setIsKinematic(true);
    structure.addComponent<engine::AudioSource>();
    auto& collapse = structure.addComponent<game::ObjectDestruction>();
    collapse.explosion = &a.rt.createObject("Boom");
    auto& part = a.rt.createObject("Roof", &structure);
    part.transform().setPosition({0, 10, 0});
    part.addComponent<engine::BoxCollider>(glm::vec3(8, 1, 8));
    part.addComponent<JumpHandler>().particles = a.effect;
    auto& hp = a.enemy({3, 0.5f, 0});
    a.frame();
    // Arms the slam without a jump, because a fall alone does not count as one.
    JumpHandler::shared(a.rt).JumpHappened = true;
    // The roof's top is at 10 + 0.5 = 10.5, which leaves a drop of half a metre.
    a.hero->transform().setPosition({0, 11, 0}); // drops onto the roof
    a.frame(50);
    EXPECT_EQ(a.rt.log().count("Jump Occured"), 1u);
    EXPECT_TRUE(collapse.collapsing());
    EXPECT_EQ(hp.HP, 100);
}

// The jump that arms the slam is the controller's own: it needs the ground, stamina and no other action.
TEST(RobotMeleeController, AJumpIsRefusedWithoutItsConditionsAndArmsNothing)
{
    // Each entry spoils one condition and leaves the others good, so a refusal can be put down to
    // that one. In the stamina case the value equals the cost exactly, which is not enough;
    // recovery is set to 0 so that the frame does not lift it above the cost.
    const std::vector<std::tuple<const char*, std::function<void(game::RobotMeleeController&)>>> cases = {
        {"jump action off", [](auto& m) { m.jumpAction.use = false; }},
        {"crouching", [](auto& m) { m.crouching = true; }},
        {"stamina at the cost", [](auto& m) { m.currentStamina = m.jumpStamina; m.staminaRecovery = 0; }},
        {"another action", [](auto& m) { m.customAction = true; }},
        {"attacking", [](auto& m) { m.isAttacking = true; }},
    };
    for (const auto& [label, spoil] : cases) {
        // A new scene for each case keeps one spoiled setting from carrying over into the next.
        Arena a;
        spoil(*a.melee);
        a.rt.input().pressButton("Jump");
        a.frame();
        EXPECT_FALSE(JumpHandler::shared(a.rt).JumpHappened) << label;
        EXPECT_FALSE(a.melee->isJumping) << label;
    }
    // The counter-check: the same press with nothing spoiled does arm the slam.
    Arena a;
    const float before = a.melee->currentStamina;
    a.rt.input().pressButton("Jump");
    a.frame();
    EXPECT_TRUE(JumpHandler::shared(a.rt).JumpHappened);
    // The tolerance of 1 leaves room for stamina recovered during the frame.
    EXPECT_NEAR(a.melee->currentStamina, before - a.melee->jumpStamina, 1.0f);
    // A press before landing must not take the cost a second time, so the expected value below is
    // unchanged.
    a.rt.input().pressButton("Jump"); // already jumping
    a.frame();
    EXPECT_NEAR(a.melee->currentStamina, before - a.melee->jumpStamina, 1.0f);
}

// --- punch ------------------------------------------------------------------------------------

TEST(RobotMeleeController, ThePunchButtonStartsAPunchThatEndsFortyPercentThroughItsState)
{
    struct Case {
        const char* label;
        kits::MeleeInputScheme scheme;
        bool viaKey; // a desk key "L" rather than the on-screen button "L"
        bool airborne;
        bool punches;
        bool logs;
    };
    // The three accepted presses differ in their log: the touch scheme starts the punch without
    // writing the line. A press in the air starts nothing and arms nothing.
    const Case cases[] = {
        {"keyboard key", kits::MeleeInputScheme::Keyboard, true, false, true, true},
        {"keyboard, named button", kits::MeleeInputScheme::Keyboard, false, false, true, true},
        {"touch button", kits::MeleeInputScheme::Touch, false, false, true, false},
        {"in the air", kits::MeleeInputScheme::Keyboard, true, true, false, false},
    };
    for (const Case& c : cases) {
        Arena a;
        a.melee->inputScheme = c.scheme;
        // The hero is put 30 m up, and the three frames let the controller register that the
        // ground is gone before the press.
        if (c.airborne) {
            a.hero->transform().setPosition({0, 30, 0});
            a.frame(3);
        }
        if (c.viaKey)
            a.rt.input().press("L");
        else
            a.rt.input().pressButton("L");
        // One frame turns the press into two things: the controller's own punching, and the shared
        // PunchOccured that arms the fist.
        a.frame();
        EXPECT_EQ(a.melee->punching, c.punches) << c.label;
        EXPECT_EQ(PunchHandler::shared(a.rt).PunchOccured, c.punches) << c.label;
        EXPECT_EQ(a.rt.log().count("Punch is True"), c.logs ? 1u : 0u) << c.label;
        // A refused punch has no state to follow, so the timing checks below are skipped.
        if (!c.punches)
            continue;
        a.frame(); // the animator step mirrors it
        EXPECT_TRUE(a.animator->getBool("Punch")) << c.label;
        // Eighteen frames are 0.36 s, just short of 0.4 of the one-second state; four more make
        // 0.44 s. The flag drops in between, while the state itself has until its exit time to
        // run.
        a.frame(18);
        EXPECT_TRUE(a.animator->currentState().isName("Action.Punch")) << c.label;
        EXPECT_TRUE(a.melee->punching) << c.label;
        a.frame(4); // past 0.4 of the one-second state
        EXPECT_FALSE(a.melee->punching) << c.label;
        // The animator's bool trails the flag by a frame here, as it did when the punch began.
        a.frame();
        EXPECT_FALSE(a.animator->getBool("Punch")) << c.label;
    }
}

TEST(RobotMeleeController, DeathRagdollAndHidingEndAPunchAndShooting)
{
    // DisableActions, hiding the object and DeathAnimation each clear both flags at once, with no
    // frame in between. DisableActions also makes the controller refuse a new press.
    Arena a;
    a.melee->punching = a.melee->firing = true;
    a.melee->DisableActions();
    EXPECT_FALSE(a.melee->punching || a.melee->firing);
    a.rt.input().press("L");
    a.frame();
    EXPECT_FALSE(a.melee->punching);
    a.melee->EnableActions();
    a.melee->punching = a.melee->firing = true;
    a.hero->setActive(false); // hidden mid-punch, as when the hero changes form
    EXPECT_FALSE(a.melee->punching || a.melee->firing);
    a.hero->setActive(true);
    a.melee->punching = a.melee->firing = true;
    a.melee->DeathAnimation();
    EXPECT_FALSE(a.melee->punching || a.melee->firing);
}

namespace {

// A punch handler's trigger volume beside the fist; the fist swings into it.
struct PunchScene : Arena {
    // The handler sits on the target, not on the fist. Its box covers z 1.5 to 2.5, while the
    // resting fist of radius 0.3 reaches z 0.3, so the frame run here starts with no overlap.
    PunchScene()
    {
        target = &box("Target", nullptr, {0, 1.5f, 2}, glm::vec3(1.0f));
        target->getComponent<engine::BoxCollider>()->setIsTrigger(true);
        target->addComponent<PunchHandler>().particles = effect;
        frame();
    }
    void swingIn()
    {
        // With the hero at the origin, local z 2 is the target's own centre. The two frames let
        // the physics step see the overlap and the blast's push show up in the velocities.
        fist->transform().setLocalPosition({0, 1.5f, 2});
        frame(2);
    }
    void swingOut()
    {
        // The fist must leave the volume before it can enter it again, so a swing ends back at the
        // hero.
        fist->transform().setLocalPosition({0, 1.5f, 0});
        frame(2);
    }
    void swing()
    {
        swingIn();
        swingOut();
    }
    engine::GameObject* target = nullptr;
};

} // namespace

TEST(PunchHandler, AnArmedPunchHitsOnceAndTakesStaminaWithinTheBar)
{
    struct Case {
        bool armed;
        float stamina, expectedStamina;
    };
    // Unarmed, the bar stays at 0.5. Armed, the hit costs 0.05 and leaves 0.45. With 0.03 left the
    // same cost would give -0.02, and the bar stops at 0.
    for (const Case& c : {Case{false, 0.5f, 0.5f}, Case{true, 0.5f, 0.45f}, Case{true, 0.03f, 0.0f}}) {
        PunchScene s;
        // The fist strikes at z 2, which puts this enemy 10 m from it along z and the car below 6
        // m from it along x.
        auto& hp = s.enemy({0, 0.5f, 12}); // within the radius-20 blast around the fist
        auto& car = s.box("Car", "Traffic Car", {6, 0.5f, 2}, glm::vec3(1.0f), 1.0f);
        s.vitals->StaminaBar->setFillAmount(c.stamina);
        PunchHandler::shared(s.rt).PunchOccured = c.armed;
        s.swingIn();
        // Comparing with armed checks both directions: the car is thrown by an armed punch and
        // left alone by an unarmed one.
        EXPECT_EQ(car.getComponent<engine::Rigidbody>()->velocity().y > 0.5f, c.armed); // thrown up and out
        EXPECT_EQ(car.getComponent<engine::Rigidbody>()->velocity().x > 0.05f, c.armed);
        EXPECT_LT(s.hero->getComponent<engine::Rigidbody>()->velocity().y, 0.5f);
        s.swingOut();
        EXPECT_NEAR(s.stamina(), c.expectedStamina, 1e-3f);
        EXPECT_EQ(s.rt.log().count("Punch Occured"), c.armed ? 1u : 0u);
        EXPECT_EQ(hp.HP, c.armed ? 80 : 100);
        EXPECT_EQ(s.named("Effect"), c.armed ? 1u : 0u);
        EXPECT_EQ(game::GettingSpawnPoints::shared(s.rt).DestructionStarted, c.armed);
        // The flag is down in each case: it was not up in the unarmed one, and the hit used it up
        // in the others.
        EXPECT_FALSE(PunchHandler::shared(s.rt).PunchOccured);
        s.swing(); // a second swing without a new press does nothing
        EXPECT_EQ(s.rt.log().count("Punch Occured"), c.armed ? 1u : 0u);
        // These two seconds come on top of the six frames the swings have run since the hit, so
        // the effect's time is surely over.
        s.frame(100);
        EXPECT_EQ(s.named("Effect"), 0u); // the effect lasts two seconds
    }
}

TEST(PunchHandler, TheBlastKillsPedestrians)
{
    PunchScene s;
    auto& walker = s.rt.createObject("Walker");
    walker.setTag("Pedestrians");
    walker.transform().setPosition({0, 0.05f, 8});
    // The walker has a CharacterController in place of a plain collider, and the blast has to find
    // it by that. At z 8 it is 6 m from the fist's strike at z 2.
    walker.addComponent<engine::CharacterController>(0.4f, 1.8f, glm::vec3(0, 0.9f, 0));
    auto walkerAnim = std::make_shared<engine::AnimatorController>();
    walkerAnim->addTrigger("Death").addLayer("Base").addState("Idle");
    walker.addComponent<engine::Animator>(walkerAnim);
    walker.addComponent<game::PadestrianHandler>();
    // Starting at 3, one counted death reads as 2, and a death counted twice would show as 1.
    game::StaticClass::of(s.rt).targetPeople = 3;
    s.frame();
    PunchHandler::shared(s.rt).PunchOccured = true;
    s.swing();
    EXPECT_EQ(game::StaticClass::of(s.rt).targetPeople, 2);
    // 160 frames are 3.2 s, by when the body has been removed.
    s.frame(160);
    EXPECT_EQ(s.named("Walker"), 0u);
}

// --- kick -------------------------------------------------------------------------------------

TEST(FireManagerScript, KickOpensATwoSecondWindowThatASecondKickDoesNotStretch)
{
    Arena a;
    auto& manager = a.rt.createObject("fireManager").addComponent<FireManagerScript>();
    auto& cube = a.rt.createObject("Cube2");
    cube.setActive(false);
    manager.Cube2 = &cube;
    manager.GunChangerButton = &a.rt.createObject("GunChanger").addComponent<engine::Button>();
    a.frame();
    manager.Kick();
    EXPECT_TRUE(FireManagerScript::shared(a.rt).ShouldKick);
    EXPECT_TRUE(cube.activeSelf());
    a.frame();
    EXPECT_TRUE(a.animator->currentState().isName("Kick"));
    // The second kick comes fifty frames after the first. At frame 99 the window is still open and
    // at frame 101 it is shut; had the second kick started a new two seconds, it would have stayed
    // open until about frame 150.
    a.frame(49); // one second
    manager.Kick();
    a.frame(49);
    EXPECT_TRUE(FireManagerScript::shared(a.rt).ShouldKick);
    a.frame(2); // two seconds after the first
    EXPECT_FALSE(FireManagerScript::shared(a.rt).ShouldKick);
    EXPECT_TRUE(cube.activeSelf()); // nothing hides it again

    // Waits past frame 150, where an end belonging to the second kick would fall, so that it
    // cannot shut the window opened next.
    a.frame(100);
    a.rt.input().pressButton("Kick"); // the on-screen kick
    a.frame();
    EXPECT_TRUE(FireManagerScript::shared(a.rt).ShouldKick);
    a.frame(101);
    EXPECT_FALSE(FireManagerScript::shared(a.rt).ShouldKick);

    // Kick has no transition of its own back to Idle, so without this the check below could find
    // the state left by the earlier kick.
    a.animator->play("Idle");
    a.rt.input().press("5");
    a.frame(2);
    EXPECT_TRUE(a.animator->currentState().isName("Kick"));
    EXPECT_FALSE(FireManagerScript::shared(a.rt).ShouldKick); // key 5 plays the kick only
}

TEST(KickScript, ShovesWhatItTouchesOfTheKickableKindsWhileTheWindowIsOpen)
{
    struct Case {
        const char* tag;
        bool window;
        bool pushed;
        bool triggerPart = false; // a part swung by a pose rides on the hero as a trigger
    };
    // A Destroyable stays put even with the window open, and a kickable kind stays put with it
    // shut. The last two rows repeat the open and shut cases with the kicking part as a trigger.
    const Case cases[] = {{"hurdle", true, true},       {"Enemy", true, true},        {"PoliceCar", true, true},
                          {"Pedestrians", true, true},  {"Traffic Car", true, true},  {"Traffic Car", false, false},
                          {"Destroyable", true, false}, {"PoliceCar", true, true, true}, {"PoliceCar", false, false, true}};
    for (const Case& c : cases) {
        Arena a;
        // Twenty metres from the hero, so that neither he nor his fist touches the moving thing.
        auto& foot = a.box("Foot", nullptr, {20, 1, 0}, glm::vec3(1.0f));
        foot.getComponent<engine::BoxCollider>()->setIsTrigger(c.triggerPart);
        foot.addComponent<game::KickScript>();
        auto& thing = a.box("Thing", c.tag, {22, 1, 0}, glm::vec3(1.0f), 1.0f);
        auto& body = *thing.getComponent<engine::Rigidbody>();
        body.setUseGravity(false);
        a.frame();
        // Sets the shared window flag straight, in place of a kick, so no timer shuts it during
        // the test.
        FireManagerScript::shared(a.rt).ShouldKick = c.window;
        // The facing sides are at 20.5 and 21.5, so at 2 m/s the 1 m gap closes in half a second,
        // and the 50 frames give it a full one. A push then turns the velocity from -2 to more
        // than 20.
        body.setVelocity({-2, 0, 0}); // slides into the kicking part
        a.frame(50);
        EXPECT_EQ(a.rt.log().count("Force Is Applied"), c.pushed ? 1u : 0u) << c.tag;
        EXPECT_EQ(body.velocity().x > 20.0f, c.pushed) << c.tag; // 100 N s on 1 kg, away from the foot
    }
}

// --- punching part and enemy indicator --------------------------------------------------------

TEST(robotpunchattack, EveryContactStrikesAgain)
{
  // Solid and trigger contacts must act alike, so the whole scene runs once for each.
  for (bool triggerPart : {false, true}) {
    Arena a;
    auto& part = a.box("StrikingPart", nullptr, {20, 1, 0}, glm::vec3(1.0f));
    part.getComponent<engine::BoxCollider>()->setIsTrigger(triggerPart);
    part.addComponent<game::robotpunchattack>();
    auto& hp = a.enemy({22, 1, 0});
    // A contact takes 100 points, so two touches bring 250 to 150 and then 50. The helper's own
    // 100 would be used up by the first.
    hp.HP = 250;
    // The helper made the enemy without a body, and it needs one here to approach by velocity.
    auto& body = hp.gameObject().addComponent<engine::Rigidbody>(1.0f);
    body.setUseGravity(false);
    auto& wall = a.box("Wall", "Destroyable", {18, 1, 0}, glm::vec3(1.0f), 1.0f);
    wall.getComponent<engine::Rigidbody>()->setUseGravity(false);
    auto& wallHp = wall.addComponent<game::DamageManager>();
    wallHp.HP = 250;
    a.frame();
    for (int touch = 0; touch < 2; ++touch) {
        // The enemy's near side starts at 20.55 and the part's side is at 20.5, so at 1 m/s the
        // 0.05 m gap closes within three of the five frames. The wall mirrors this from the other
        // side.
        hp.transform().setPosition({21.05f, 1, 0});
        wall.transform().setPosition({18.95f, 1, 0});
        body.setVelocity({-1, 0, 0});
        wall.getComponent<engine::Rigidbody>()->setVelocity({1, 0, 0});
        a.frame(5);
        // Moving both away ends the contact, which makes the next approach a new one.
        hp.transform().setPosition({24, 1, 0});
        wall.transform().setPosition({16, 1, 0});
        body.setVelocity({});
        wall.getComponent<engine::Rigidbody>()->setVelocity({});
        a.frame(5);
    }
    EXPECT_EQ(hp.HP, 50) << triggerPart;
    // A structure with hit points takes the strike as damage, with nothing reported.
    EXPECT_EQ(wallHp.HP, 50) << triggerPart;
    EXPECT_EQ(a.rt.log().count("SendMessage Destruction has no receiver! (object 'Wall')"), 0u) << triggerPart;
  }
}

TEST(hittingScript, ShowsItsObjectWhileAnyEnemyIsInside)
{
    Arena a;
    // The zone spans x 27 to 33, and the three bodies start at x 50, outside it.
    auto& zone = a.box("Zone", nullptr, {30, 1, 0}, glm::vec3(6.0f));
    zone.getComponent<engine::BoxCollider>()->setIsTrigger(true);
    auto& hitting = zone.addComponent<game::hittingScript>();
    auto& sign = a.rt.createObject("KickSign");
    sign.setActive(false);
    hitting.Kick = &sign;
    auto& e1 = a.box("E1", "Enemy", {50, 1, 0}, glm::vec3(1.0f), 1.0f);
    auto& e2 = a.box("E2", "Enemy", {50, 1, 10}, glm::vec3(1.0f), 1.0f);
    auto& other = a.box("Walker", "Pedestrians", {50, 1, 20}, glm::vec3(1.0f), 1.0f);
    for (auto* o : {&e1, &e2, &other})
        o->getComponent<engine::Rigidbody>()->setUseGravity(false);
    a.frame();
    // The pedestrian goes in first and alone, to show that his tag does not bring up the sign.
    other.transform().setPosition({30, 1, 0});
    a.frame(2);
    EXPECT_FALSE(sign.activeSelf());
    e1.transform().setPosition({30, 1, 1});
    e2.transform().setPosition({30, 1, -1});
    a.frame(2);
    EXPECT_TRUE(sign.activeSelf());
    e1.transform().setPosition({50, 1, 0});
    a.frame(2);
    EXPECT_TRUE(sign.activeSelf()); // one is still inside
    // A bare count of entries minus exits would be stuck at one after this, with the sign left
    // showing.
    a.rt.destroy(e2);               // killed inside: no exit
    a.frame(2);
    EXPECT_FALSE(sign.activeSelf());
}

// --- sprint and the punch-effect log ----------------------------------------------------------

TEST(sprinthandler, HoldingTheSprintButtonDrainsTwoHundredthsASecond)
{
    Arena a;
    auto& sprint = a.rt.createObject("Sprint").addComponent<game::sprinthandler>();
    // Half full, so the bar has room to fall. Fifty frames of holding take about 0.02, from 0.5 to
    // roughly 0.48, and the bounds further down allow a quarter of that either way.
    a.vitals->StaminaBar->setFillAmount(0.5f);
    a.rt.input().setButton("Sprint", true, "touch");
    a.frame(50);
    EXPECT_TRUE(a.animator->getBool("SprintAnim"));
    a.rt.input().setButton("Sprint", false, "touch");
    a.frame();
    EXPECT_FALSE(a.animator->getBool("SprintAnim"));
    EXPECT_TRUE(a.animator->getBool("SprintEnd"));
    const float drained = 0.5f - a.stamina();
    EXPECT_GT(drained, 0.015f);
    EXPECT_LT(drained, 0.025f);
    // Called without the button, it takes 0.02 * 0.02 = 0.0004, one frame's share and not a whole
    // second's 0.02.
    sprint.StartSprint(); // one call, one frame's worth
    EXPECT_NEAR(0.5f - a.stamina(), drained + 0.02f * kFrame, 1e-3f);
    EXPECT_TRUE(a.animator->getBool("SprintEnd")); // nothing sets it back
}

TEST(JumpHandler, KeyMHoldsTheSprintAnimation)
{
    Arena a;
    // Two pads carry the handler, far enough from the hero that no landing comes into it. The
    // animation has to hold when one of them is lost.
    auto& first = a.box("Pad", nullptr, {40, 0, 0}, glm::vec3(1.0f));
    first.addComponent<JumpHandler>();
    a.box("Pad", nullptr, {44, 0, 0}, glm::vec3(1.0f)).addComponent<JumpHandler>();
    a.rt.input().setKey("M", true);
    a.frame(3);
    EXPECT_TRUE(a.animator->getBool("SprintAnim"));
    EXPECT_FALSE(a.animator->getBool("SprintEnd"));
    a.rt.destroy(first); // another slammable object takes over
    a.frame();
    // Lowered by hand to see the surviving handler raise it again: the bool is written while M
    // stays down, not just at the moment of the press.
    a.animator->setBool("SprintAnim", false);
    a.frame();
    EXPECT_TRUE(a.animator->getBool("SprintAnim"));
    a.rt.input().setKey("M", false);
    a.frame();
    EXPECT_FALSE(a.animator->getBool("SprintAnim"));
    EXPECT_TRUE(a.animator->getBool("SprintEnd"));
}

TEST(PuchEffect, LogsTheHitAndAgainFiveSecondsLater)
{
    Arena a;
    auto& fx = a.rt.createObject("Fx").addComponent<game::PuchEffect>();
    fx.PunchEffectHandler();
    EXPECT_TRUE(a.rt.log().contains("Traffice Car Hitted"));
    // 248 frames are 4.96 s and 251 are 5.02 s, either side of the five-second delay.
    a.frame(248);
    EXPECT_FALSE(a.rt.log().contains("Enabled Called"));
    a.frame(3);
    EXPECT_TRUE(a.rt.log().contains("Enabled Called"));
}

TEST(MeleeFlags, TheSceneResetClearsTheStrikeFlagsButNotTheGunChoice)
{
    // Two bare runtimes without a scene are enough, because the flags are kept per runtime and the
    // reset is given just one of them.
    engine::Runtime rt(testing_support::quietOptions()), other(testing_support::quietOptions());
    auto& fire = FireManagerScript::shared(rt);
    JumpHandler::shared(rt).JumpHappened = PunchHandler::shared(rt).PunchOccured = true;
    fire.ShouldKick = fire.AnimationEnd = fire.StartShooting = true;
    fire.currentGun = 3;
    JumpHandler::shared(other).JumpHappened = true;
    game::FlagRegistry::clearForReset(rt);
    EXPECT_FALSE(JumpHandler::shared(rt).JumpHappened || PunchHandler::shared(rt).PunchOccured || fire.ShouldKick ||
                 fire.AnimationEnd);
    // The shooting signal and the chosen gun outlast the reset, unlike the four flags checked
    // above.
    EXPECT_TRUE(fire.StartShooting);
    EXPECT_EQ(fire.currentGun, 3);
    EXPECT_TRUE(JumpHandler::shared(other).JumpHappened) << "another runtime's flags are its own";
}
