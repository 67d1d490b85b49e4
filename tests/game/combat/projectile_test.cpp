// Shot impacts through real contacts: the gun passed, police cars, enemies, structures, explosions.
#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "engine/messages/Messages.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/DamageLite.h"
#include "game/combat/DamageManager.h"
#include "game/combat/DogAttackHandler.h"
#include "game/combat/ObjectDestruction.h"
#include "game/combat/PoliceCarHit.h"
#include "game/core/StaticClass.h"
#include "game/level/HealthStaminaHandler.h"
#include "tests/support/Trace.h"
#include "tests/support/Scaffold.h"

using game::StaticClass;

namespace {

// Frame counts in these tests convert to time through this: 60 frames are one second, so 119 are
// just short of two.
constexpr float kFrame = 1.0f / 60.0f;

// Counts what reaches an object by name, beside whatever else it carries.
class Hits : public engine::Behaviour<Hits> {
public:
    static constexpr std::string_view className = "Hits";
    static void reflect(engine::ClassInfo& info)
    {
        // Messages find their receiver by these names, as in send(car, "SplitCar"), so the strings
        // must match what the sender uses or the counts stay empty.
        info.method<&Hits::ApplyDamage>("ApplyDamage").method<&Hits::SplitCar>("SplitCar");
    }
    void ApplyDamage(const game::DamagePackage& p) { damage.push_back(p.Damage); }
    void SplitCar() { ++splits; }
    // A list rather than a sum, so that comparing with {20} checks both the amount and that it
    // came exactly once.
    std::vector<int> damage;
    int splits = 0;
};

// A bare runtime with the vitals the shots act on, plus builders for targets and shots. A test
// places its targets first, then calls shoot, which runs one frame before the shot flies; the test
// steps the remaining frames itself.
struct Range {
    Range()
    {
        auto& vitals = testing_support::addVitals(rt);
        // Half full leaves room for the bar to move either way, so neither a rise nor the decay is
        // hidden by an end of the bar.
        vitals.Stars->setFillAmount(0.5f);
        stars = vitals.Stars.tryGet();
    }

    // The target has a collider but no Rigidbody; a test that needs it pushed, held or listening
    // adds those components to the returned object.
    engine::GameObject& target(const char* name, const char* tag, glm::vec3 at, glm::vec3 size = glm::vec3(2.0f))
    {
        auto& o = rt.createObject(name);
        o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<engine::BoxCollider>(size);
        return o;
    }
    // Returns with the shot launched but not yet moved by its velocity, so a caller can still
    // change its fields. The reference is good only while the shot lives: an impact may remove the
    // object, after which tests look it up by name instead.
    game::DamageLite& shoot(glm::vec3 from, glm::vec3 velocity, int damageField = 20)
    {
        auto& shot = rt.createObject("Shot");
        shot.transform().setPosition(from);
        shot.addComponent<engine::SphereCollider>(0.2f);
        auto& body = shot.addComponent<engine::Rigidbody>(0.2f);
        // Without gravity the shot keeps its height and flies straight; at 30 m/s it covers half a
        // metre a frame.
        body.setUseGravity(false);
        auto& lite = shot.addComponent<game::DamageLite>();
        lite.effect = impact;
        lite.Damage = damageField;
        frame(); // wakes and starts: the gun is ignored from here on
        body.setVelocity(velocity);
        return lite;
    }
    size_t impacts() const { return testing_support::countNamed(rt, "Impact"); }
    void frame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            rt.frame(kFrame);
    }
    engine::Runtime rt{testing_support::quietOptions()};
    // The prefab builds nothing but a named object, which is all that impacts() needs to count it.
    engine::PrefabRef impact = engine::makePrefab("Impact", [](engine::GameObject&) {});
    engine::Image* stars = nullptr;
};

} // namespace

// Gun and enemy stand on the same line, the gun nearer, so the enemy can be hit only if the shot
// gets past the gun. Sixty frames at 30 m/s would carry it 30 m, well beyond the enemy at 8 m.
TEST(DamageLite, PassesThroughTheHerosGunAndHitsWhatLiesBehind)
{
    Range r;
    auto& gun = r.target("Gun", "Gun", {0, 1, 3}, glm::vec3(1.0f));
    auto& enemy = r.target("Enemy", "Enemy", {0, 1, 8});
    auto& hits = enemy.addComponent<Hits>();
    r.shoot({0, 1, 0}, {0, 0, 30}, 99);
    r.frame(60);
    EXPECT_TRUE(gun.activeSelf());
    EXPECT_EQ(hits.damage, (std::vector<int>{20})); // the field's 99 is not what the impact sends
    EXPECT_EQ(r.impacts(), 1u);
    EXPECT_FALSE(r.rt.find("Shot"));
}

// The stars start at 0.5 and the hit adds 0.04, giving 0.54 before decay. After one frame in shoot
// and thirty here, about 0.52 s, the decay has taken some 0.005, so the bar reads near 0.535.
TEST(DamageLite, PoliceCarGetsTwoImpactsOneSplitAndRaisesTheStars)
{
    Range r;
    auto& car = r.target("PoliceCar", "PoliceCar", {0, 1, 6});
    auto& hits = car.addComponent<Hits>();
    r.shoot({0, 1, 0}, {0, 0, 30});
    r.frame(30);
    EXPECT_EQ(hits.splits, 1);
    EXPECT_EQ(r.impacts(), 2u);
    // The stars decay by 0.01 a second meanwhile.
    EXPECT_NEAR(r.stars->fillAmount(), 0.54f - 0.01f * static_cast<float>(r.rt.time().time()), 1e-4f);
}

TEST(DamageLite, StructureIsCountedAtOnceAndNotAgainWhenItFallsAndTheShotStays)
{
    Range r;
    StaticClass::of(r.rt).targetDestruction = 5;
    auto& tower = r.target("Tower", "Destroyable", {0, 1, 6});
    // Gravity is off so that the tower stays in the line of fire until it is struck.
    tower.addComponent<engine::Rigidbody>(500.0f).setUseGravity(false);
    tower.addComponent<engine::AudioSource>();
    auto& boom = r.rt.createObject("explosion", &tower);
    // Hidden beforehand, so finding it active later proves that the hit switched it on.
    boom.setActive(false);
    tower.addComponent<game::ObjectDestruction>().explosion = &boom;
    r.shoot({0, 1, 0}, {0, 0, 30});
    r.frame(20);
    EXPECT_EQ(StaticClass::of(r.rt).targetDestruction, 4);
    EXPECT_TRUE(boom.activeSelf());
    EXPECT_TRUE(r.rt.find("Shot")); // no impact, no removal
    EXPECT_EQ(r.impacts(), 0u);
    // This makes 150 frames since launch, 2.5 s, by which time the tower has been removed. A
    // second count on its removal would leave 3 instead of 4.
    r.frame(130);
    EXPECT_FALSE(r.rt.find("Tower"));
    EXPECT_EQ(StaticClass::of(r.rt).targetDestruction, 4); // one structure, one count
}

TEST(DamageLite, ExplosiveShotDamagesEnemiesAroundAndThrowsBodies)
{
    Range r;
    auto& first = r.target("Enemy", "Enemy", {0, 1, 6});
    auto& firstHits = first.addComponent<Hits>();
    auto& near = r.target("Near", "Enemy", {6, 1, 8});
    auto& nearHits = near.addComponent<Hits>();
    // The crate stands on the -x side of the line of fire, so a push outwards from the blast must
    // give it a negative x velocity.
    auto& crate = r.target("Crate", "Untagged", {-5, 1, 8}, glm::vec3(1.0f));
    auto& crateBody = crate.addComponent<engine::Rigidbody>(5.0f);
    crateBody.setUseGravity(false);
    // Far enough out to show that the blast has a limited reach.
    auto& far = r.target("Far", "Enemy", {60, 1, 8});
    auto& farHits = far.addComponent<Hits>();
    auto& shot = r.shoot({0, 1, 0}, {0, 0, 30});
    // Setting it here is early enough: shoot has only just given the shot its velocity, and no
    // frame has run since.
    shot.Explosive = true;
    r.frame(20);
    // The enemy struck directly also stands within the blast, yet must be damaged once, not twice.
    EXPECT_EQ(firstHits.damage, (std::vector<int>{20}));
    EXPECT_EQ(nearHits.damage, (std::vector<int>{20}));
    EXPECT_TRUE(farHits.damage.empty());
    EXPECT_LT(crateBody.velocity().x, 0.0f); // thrown away from the blast
}

TEST(PoliceCarHit, ThirdShotWrecksTheCarAndItIsGoneTwoSecondsLater)
{
    Range r;
    auto& car = r.target("PoliceCar", "PoliceCar", {0, 1, 0});
    auto& hit = car.addComponent<game::PoliceCarHit>();
    // The car is destroyed during the test, so its end is checked through a handle that can report
    // it; car and hit must not be used after that.
    engine::Ref<engine::GameObject> ref(car);
    for (int i = 0; i < 2; ++i)
        engine::send(car, "SplitCar");
    EXPECT_FALSE(hit.wrecked());
    engine::send(car, "SplitCar");
    EXPECT_TRUE(hit.wrecked());
    // No frame has run since the third message, so these 119 frames end at 1.98 s and the two
    // below at 2.02 s, on either side of the two-second limit.
    r.frame(119);
    EXPECT_TRUE(ref.valid());
    r.frame(2);
    EXPECT_FALSE(ref.valid());
}

namespace {

// Adds a hero and a thrown projectile to Range. The base is built first, so rt already exists when
// the hero is created from it.
struct Throw : Range {
    engine::GameObject& hero = rt.createObject("Hero");
    engine::PrefabRef web = engine::makePrefab("Web", [](engine::GameObject&) {});
    Throw()
    {
        hero.setTag("Player");
        hero.transform().setEulerAngles({0, 90, 0}); // facing +X
    }
    engine::GameObject& projectile(float speed)
    {
        auto& p = rt.createObject("Projectile");
        p.transform().setPosition({0, 1, 0});
        auto& c = p.addComponent<engine::SphereCollider>(0.5f);
        // As a trigger it reports what it touches without being stopped, which lets one projectile
        // cross several enemies.
        c.setIsTrigger(true);
        p.addComponent<engine::Rigidbody>(1.0f).setUseGravity(false);
        auto& dog = p.addComponent<game::DogAttackHandler>();
        dog.speed = speed;
        dog.webeffect = web;
        return p;
    }
    size_t webs() const { return testing_support::countNamed(rt, "Web"); }
};

} // namespace

TEST(DogAttackHandler, CrossesThreeEnemiesDamagingEachAndLivesSixSeconds)
{
    Throw t;
    std::vector<Hits*> hits;
    for (int i = 0; i < 3; ++i) {
        // The enemies stand at x = 6, 12 and 18; at 20 m/s the 60 frames below cover 20 m, enough
        // to reach the last.
        auto& e = t.target("Enemy", "Enemy", {6.0f + 6.0f * i, 1, 0}, glm::vec3(1.0f));
        e.addComponent<engine::Rigidbody>(1.0f).setIsKinematic(true); // stands still, still touched
        hits.push_back(&e.addComponent<Hits>());
    }
    engine::Ref<engine::GameObject> p(t.projectile(1000.0f)); // one step's push: 20 m/s
    t.frame(60);
    for (auto* h : hits)
        EXPECT_EQ(h->damage, (std::vector<int>{50}));
    EXPECT_EQ(t.webs(), 3u);
    // The last enemy is touched at about 0.9 s, so its effect is over by about 3.9 s, well before
    // this check.
    t.frame(240); // 5 s: the hit effects last 3 seconds each
    EXPECT_EQ(t.webs(), 0u);
    EXPECT_TRUE(p.valid());
    // 362 frames in all, or 6.03 s.
    t.frame(62); // past 6 seconds
    EXPECT_FALSE(p.valid());
}

TEST(DogAttackHandler, WithoutSpeedItStaysButStillLivesSixSeconds)
{
    Throw t;
    engine::Ref<engine::GameObject> p(t.projectile(0.0f));
    // At 5 s the projectile must still exist, since the next line reads its position through the
    // handle; 61 more frames bring it to 6.02 s.
    t.frame(300);
    EXPECT_NEAR(p->transform().position().x, 0.0f, 1e-4f);
    t.frame(61);
    EXPECT_FALSE(p.valid());
}
