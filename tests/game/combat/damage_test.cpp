// Hit points, death and its notification, and collapsing structures, in small real scenes.
#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "engine/messages/Messages.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/DamageManager.h"
#include "game/combat/DeathHandlers.h"
#include "game/combat/ObjectDestruction.h"
#include "game/core/StaticClass.h"
#include "tests/support/Trace.h"

using game::StaticClass;

namespace {

// Sends damage and destruction messages to objects in a small real runtime and checks what
// follows: hit points, wrecks, sounds, removal and the level's counters of remaining targets.
// Scene owns the runtime and supplies targets and hits; Structure extends it with a building ready
// to collapse. Damage takes effect inside the send call, while a dead object leaves only with the
// next frame, and many checks rely on that gap. Tests therefore set up their objects, run one
// frame, and only then hit.
constexpr float kFrame = 1.0f / 60.0f;

struct Scene {
    Scene()
    {
    }
    engine::Runtime rt{testing_support::quietOptions()};
    // The wreck has a body of its own so that it can take over the velocity of what it replaces.
    engine::PrefabRef wreck = engine::makePrefab("Wreck", [](engine::GameObject& root) {
        root.addComponent<engine::BoxCollider>(glm::vec3(1.0f));
        root.addComponent<engine::Rigidbody>(1.0f);
    });

    // Builds a target ready to be hit. With enemyDead false it has no EnemyDead handler, as the
    // structure case needs.
    game::DamageManager& target(const char* tag, int hp, bool enemyDead = true)
    {
        engine::GameObject& o = rt.createObject("Target");
        o.setTag(tag);
        o.transform().setPosition({0, 5, 0});
        auto& dm = o.addComponent<game::DamageManager>();
        dm.HP = hp;
        dm.Effect = wreck;
        // 44100 samples at 44100 Hz last one second, so the sound is still playing when a test
        // counts it a frame after the hit.
        dm.HitSound = {std::make_shared<engine::AudioClip>(engine::AudioClip{"thud", 44100, std::vector<float>(44100, 0.1f)})};
        if (enemyDead)
            o.addComponent<game::EnemyDead>();
        return dm;
    }
    // Delivers a hit as a message, the way the game's own hits arrive. An object without a
    // receiver is no error, and the owner may be left out.
    void hit(engine::GameObject& o, int damage, engine::GameObject* owner = nullptr)
    {
        engine::send(o, "ApplyDamage", game::DamagePackage{damage, owner}, engine::Receiver::NotRequired);
    }
    size_t count(const std::string& name) { return testing_support::countNamed(rt, name); }
    // Counts the one-shot sounds playing at this moment, not all that were ever started, so a clip
    // that has ended drops out.
    size_t oneShots()
    {
        size_t n = 0;
        for (const auto& s : rt.service<engine::AudioService>().playing())
            n += s.oneShot ? 1 : 0;
        return n;
    }
    void frame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            rt.frame(kFrame);
    }
};

} // namespace

TEST(DamageManager, FiveHitsOfTwentyKillOneHundredOnceWithOneWreck)
{
    Scene s;
    StaticClass::of(s.rt).targetEnemies = 2;
    auto& dm = s.target("Enemy", 100);
    s.frame();
    engine::GameObject& o = dm.gameObject();
    for (int i = 0; i < 4; ++i)
        s.hit(o, 20);
    EXPECT_EQ(dm.HP, 20);
    EXPECT_EQ(s.count("Wreck"), 0u);
    // The fifth hit takes 20 to 0. Wreck and counter change within the call, before any frame; the
    // target itself is still there until the next one.
    s.hit(o, 20);
    EXPECT_EQ(s.count("Wreck"), 1u);
    EXPECT_EQ(StaticClass::of(s.rt).targetEnemies, 1);
    s.frame();
    EXPECT_EQ(s.count("Target"), 0u);
    EXPECT_EQ(s.count("Wreck"), 1u);
}

TEST(DamageManager, FireStartsBelowHalfOfTheStartingHitPointsTruncated)
{
    struct Case {
        int hp, damage;
        bool burns;
    };
    // The threshold is half the starting points in whole numbers, and the points must fall below
    // it. From 100 it is 50: 49 burns, 50 does not. From 75 it is 37, not 37.5: 36 burns and 37
    // does not.
    for (Case c : {Case{100, 51, true}, Case{100, 50, false}, Case{75, 39, true}, Case{75, 38, false}}) {
        Scene s;
        auto& dm = s.target("Enemy", c.hp);
        auto& fire = s.rt.createObject("Fire", &dm.gameObject()).addComponent<engine::ParticleSystem>();
        dm.OnFireParticle = &fire;
        s.frame();
        EXPECT_FALSE(fire.isPlaying()) << "stopped before the first frame";
        s.hit(dm.gameObject(), c.damage);
        EXPECT_EQ(fire.isPlaying(), c.burns) << c.hp << " - " << c.damage;
    }
}

TEST(DamageManager, ExactlyZeroStillTakesAHitBelowZeroIgnoresIt)
{
    Scene s;
    StaticClass::of(s.rt).targetEnemies = 5;
    auto& enemy = s.target("Enemy", 20);
    s.frame();
    s.hit(enemy.gameObject(), 20); // HP 0: dead, and still takes the next
    // This hit takes the points from 0 to -20 and leaves a second wreck, but the counter drops
    // only once, from 5 to 4.
    s.hit(enemy.gameObject(), 20);
    EXPECT_EQ(s.count("Wreck"), 2u);
    EXPECT_EQ(StaticClass::of(s.rt).targetEnemies, 4); // one enemy, counted once

    Scene d;
    StaticClass::of(d.rt).targetDestruction = 5;
    // The same double hit on a structure without EnemyDead: the destruction counter also falls
    // once and the log line appears once.
    auto& structure = d.target("Destroyable", 20, false);
    d.frame();
    d.hit(structure.gameObject(), 20);
    d.hit(structure.gameObject(), 20);
    EXPECT_EQ(StaticClass::of(d.rt).targetDestruction, 4);
    EXPECT_EQ(d.rt.log().count("Installment destroyed"), 1u);

    Scene z;
    StaticClass::of(z.rt).targetEnemies = 1;
    auto& zero = z.target("Enemy", 0);
    z.frame();
    // A hit of zero on zero points is enough to kill, since death is judged by the points left and
    // not by the damage dealt.
    z.hit(zero.gameObject(), 0);
    EXPECT_EQ(StaticClass::of(z.rt).targetEnemies, 0);

    // The dead object is gone after the frame of its death, so the second hit lands in that same frame;
    // after it only a handle may look, never the component itself.
    Scene n;
    StaticClass::of(n.rt).targetEnemies = 1;
    auto& below = n.target("Enemy", 10);
    engine::Ref<engine::GameObject> object(below.gameObject());
    n.frame();
    n.hit(*object, 15); // to -5
    EXPECT_EQ(StaticClass::of(n.rt).targetEnemies, 0);
    size_t sounds = n.oneShots();
    // At -5 the hit is dropped before anything happens: points, counter, sounds and wrecks all
    // stay as they were.
    n.hit(*object, 15);
    EXPECT_EQ(below.HP, -5);
    EXPECT_EQ(StaticClass::of(n.rt).targetEnemies, 0);
    EXPECT_EQ(n.oneShots(), sounds);
    EXPECT_EQ(n.count("Wreck"), 1u);
    n.frame();
    EXPECT_EQ(object.tryGet(), nullptr);
}

TEST(DamageManager, HealingHasNoCapAndEachHitPlaysASound)
{
    Scene s;
    auto& dm = s.target("Enemy", 100);
    s.frame();
    // Negative damage heals: 100 - (-30) gives 130, above the starting value.
    s.hit(dm.gameObject(), -30);
    EXPECT_EQ(dm.HP, 130);
    s.frame();
    EXPECT_EQ(s.oneShots(), 1u);
}

TEST(DamageManager, WreckInheritsVelocityAndSpins)
{
    Scene s;
    auto& dm = s.target("Enemy", 10);
    dm.gameObject().addComponent<engine::BoxCollider>(glm::vec3(1.0f));
    auto& body = dm.gameObject().addComponent<engine::Rigidbody>(2.0f);
    // Without gravity the velocity given below stays purely along x, so the wreck's 3 m/s can be
    // compared directly.
    body.setUseGravity(false);
    s.frame();
    body.setVelocity({3, 0, 0});
    s.hit(dm.gameObject(), 10);
    engine::GameObject* wreck = s.rt.find("Wreck").tryGet();
    ASSERT_NE(wreck, nullptr);
    auto wb = wreck->getComponent<engine::Rigidbody>();
    EXPECT_NEAR(wb->velocity().x, 3.0f, 1e-3f);
    // The spin is read only after two more frames, once physics has stepped the new wreck.
    s.frame(2);
    EXPECT_GT(glm::length(wb->angularVelocity()), 0.0f);
}

TEST(DeathHandlers, EnemyCountsOnceEvenUnownedPlayerFailsTheLevel)
{
    Scene s;
    StaticClass::of(s.rt).targetEnemies = 3;
    auto& enemy = s.rt.createObject("Enemy");
    enemy.setTag("Enemy");
    enemy.addComponent<game::EnemyDead>();
    engine::Ref<engine::GameObject> none;
    // An empty killer handle still counts. The second death, with a valid handle, must not count
    // again, so 3 becomes 2 and stays there.
    engine::send(enemy, "OnDead", none);
    engine::send(enemy, "OnDead", engine::Ref<engine::GameObject>(enemy));
    EXPECT_EQ(StaticClass::of(s.rt).targetEnemies, 2);

    // The same handler on an object without the Enemy tag leaves the counter alone.
    auto& untagged = s.rt.createObject("Civilian");
    untagged.addComponent<game::EnemyDead>();
    engine::send(untagged, "OnDead", none);
    EXPECT_EQ(StaticClass::of(s.rt).targetEnemies, 2);

    auto& heli = s.rt.createObject("PlayerCar");
    auto& fail = s.rt.createObject("levelFail");
    fail.setActive(false);
    heli.addComponent<game::PlayerDead>().levelFail = &fail;
    auto& hp = heli.addComponent<game::DamageManager>();
    hp.HP = 40;
    s.frame();
    // Taking 40 from 40 runs the whole chain within the call: the points reach zero, the handler
    // shows the fail object and time stops.
    s.hit(heli, 40);
    EXPECT_TRUE(fail.activeSelf());
    EXPECT_EQ(s.rt.time().timeScale(), 0.0f);
}

namespace {

// Scene is constructed first, so the runtime exists when the member initialisers create objects in
// it. The root must stay declared before the explosion, which is made as its child. Without a body
// the structure is the failing case. The frame at the end lets the components start before a test
// sends anything.
struct Structure : Scene {
    engine::GameObject& root = rt.createObject("Kiosk");
    engine::GameObject& explosion = rt.createObject("Explosion", &root);
    game::ObjectDestruction* od = nullptr;
    explicit Structure(bool withBody = true)
    {
        root.setTag("Destroyable");
        root.transform().setPosition({0, 1, 0});
        explosion.setActive(false);
        rt.createObject("Part", &root).addComponent<engine::BoxCollider>(glm::vec3(2.0f));
        if (withBody)
            root.addComponent<engine::Rigidbody>(10.0f).setUseGravity(false);
        root.addComponent<engine::AudioSource>();
        od = &root.addComponent<game::ObjectDestruction>();
        od->explosion = &explosion;
        od->explode = std::make_shared<engine::AudioClip>(engine::AudioClip{"boom", 44100, std::vector<float>(441, 0.2f)});
        frame();
    }
};

} // namespace

TEST(ObjectDestruction, CollapsesTumblesAndIsCountedTwoSecondsLater)
{
    Structure s;
    StaticClass::of(s.rt).targetDestruction = 3;
    engine::Ref<engine::GameObject> kiosk(s.root);
    engine::send(s.root, "Destruction");
    EXPECT_TRUE(s.explosion.activeSelf());
    EXPECT_TRUE(s.od->collapsing());
    s.frame();
    auto& body = *s.root.getComponent<engine::Rigidbody>();
    EXPECT_GT(body.velocity().x, 0.0f);
    EXPECT_GT(body.velocity().y, 0.0f);
    glm::quat before = s.root.transform().rotation();
    s.frame();
    EXPECT_NE(before, s.root.transform().rotation()); // tumbling
    // Two frames and these 57 put the second push at frame 59, just under a second after the
    // first.
    s.frame(57);
    engine::send(s.root, "Destruction"); // a second push at about t + 1
    // Frame 121 is just past two seconds from the first push, so the structure is gone although
    // the second push came later.
    s.frame(62);
    EXPECT_FALSE(kiosk.valid());
    EXPECT_EQ(StaticClass::of(s.rt).targetDestruction, 2);
    // The second push would come due around frame 179. Running to frame 241 shows that it does not
    // count the structure again.
    s.frame(120); // the second pending removal lapsed with the object
    EXPECT_EQ(StaticClass::of(s.rt).targetDestruction, 2);
}

TEST(ObjectDestruction, WithoutARigidBodyTheCollapseStopsAndIsNeverCounted)
{
    Structure s(false);
    StaticClass::of(s.rt).targetDestruction = 1;
    engine::send(s.root, "Destruction");
    EXPECT_FALSE(s.explosion.activeSelf());
    // 200 frames are over three seconds, well past the two after which a collapse is counted, yet
    // the counter and the structure stay.
    s.frame(200);
    EXPECT_EQ(StaticClass::of(s.rt).targetDestruction, 1);
    EXPECT_TRUE(s.rt.find("Kiosk"));
    // The failure is expected to be the last line logged, so anything logged later in the run
    // would break this check.
    EXPECT_NE(s.rt.log().lines().back().text.find("MissingObject"), std::string::npos);
}

TEST(DamageManagerLite, TakesPlainAmountsWithoutABelowZeroGuard)
{
    Scene s;
    auto& o = s.rt.createObject("Crate");
    auto& lite = o.addComponent<game::DamageManagerLite>();
    lite.HP = 30.0f;
    lite.effect = s.wreck;
    engine::send(o, "ApplyDamage", 20.0f);
    EXPECT_FLOAT_EQ(lite.HP, 10.0f);
    // A damage package is not a plain amount: it does not reach the lite receiver.
    EXPECT_EQ(engine::send(o, "ApplyDamage", game::DamagePackage{50, {}}, engine::Receiver::NotRequired), 0);
    // From 10 this hit goes to -10 and leaves a wreck; the next goes to -30 and leaves another.
    // The full DamageManager would have ignored that last one.
    engine::send(o, "ApplyDamage", 20.0f);
    engine::send(o, "ApplyDamage", 20.0f);
    EXPECT_EQ(s.count("Wreck"), 2u);
}
