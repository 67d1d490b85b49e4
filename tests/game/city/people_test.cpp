// Pedestrians and police officers in a small street: wandering headings, running near the hero, deaths, removals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include <glm/geometric.hpp>

#include "content/gameplay/Population.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/messages/Messages.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/city/CharacterCall.h"
#include "game/city/PadestrianHandler.h"
#include "tests/support/CityScene.h"

using city_test::CityScene;
using engine::GameObject;

namespace {

// Pedestrians and officers are built one at a time in a small scene, then driven by moving the
// hero or sending messages while simulated time is stepped. Many checks sit just before and just
// after a deadline, so the runs within a test add up, and changing one shifts those that follow.
// Pedestrians come from the game's own builder; officers come from bareOfficer, which leaves out
// the proximity calls so that a test decides when GoTrue arrives.
game::PadestrianHandler& handlerOf(GameObject& p) { return *p.getComponent<game::PadestrianHandler>(); }

void setHeading(game::PadestrianHandler& h, double degrees)
{
    // Set through the reflected field, where an empty result means success. A failed ASSERT leaves
    // only this helper, not the test that called it.
    ASSERT_TRUE(h.info().field("heading")->set(h, engine::FieldValue(degrees)).empty());
}

// An officer as the scenes wire it, minus the proximity calls: the test makes the calls itself.
GameObject& bareOfficer(CityScene& s, glm::vec3 at, float speed)
{
    engine::Runtime::BuildScope scope(s.rt);
    GameObject& o = s.rt.createObject("Officer");
    o.setTag(game::tags::PoliceMan);
    o.transform().setPosition(at);
    GameObject& pistol = s.rt.createObject("Pistol", &o);
    pistol.transform().setLocalPosition({0.3f, 1.2f, 0.3f});
    s.rt.createObject("Muzzle", &pistol);
    s.rt.createObject("MuzzleFlash", &pistol).setActive(false);
    // Hidden at first, so a later activeSelf() of true shows that the officer drew it.
    pistol.setActive(false);
    auto& agent = o.addComponent<engine::NavMeshAgent>();
    agent.speed = speed;
    // The chase test relies on this distance: with the hero at x = 80 the officer must stay below
    // 66.
    agent.stoppingDistance = 14.0f;
    // As a trigger it reports an overlap without pushing the hero away, so a test can place the
    // hero right beside the officer.
    o.addComponent<engine::CapsuleCollider>(0.9f, 2.2f, 1, glm::vec3(0, 1.1f, 0)).setIsTrigger(true);
    o.addComponent<engine::AudioSource>();
    o.addComponent<engine::Animator>(content::officerAnimator(o.runtime()));
    o.addComponent<game::CharacterCall>().Pistol = &pistol;
    return o;
}

} // namespace

TEST(Pedestrian, FarFromTheHeroItNeverMovesWhileItsHeadingWandersWithinThirtyDegrees)
{
    CityScene s;
    GameObject& p = content::makePedestrian(s.rt, {0, 0, 0});
    auto& h = handlerOf(p);
    EXPECT_EQ(h.speed, 5.0f);
    EXPECT_EQ(h.directionChangeInterval, 1.0f);
    EXPECT_EQ(h.maxHeadingChange, 30.0f);
    s.frames(2);
    const glm::vec3 start = p.transform().position();
    std::set<float> seen;
    float previous = h.currentHeading();
    for (int second = 0; second < 60; ++second) {
        s.run(1.0);
        const float now = h.currentHeading();
        // The small extra allows for float rounding at the full 30 degrees.
        EXPECT_LE(std::fabs(now - previous), 30.0f + 1e-4f);
        EXPECT_GE(now, 0.0f);
        EXPECT_LE(now, 360.0f);
        seen.insert(now);
        previous = now;
    }
    // One sample a second gives 60; 55 leaves room for equal draws and for a sample that falls
    // just before a change.
    EXPECT_GE(seen.size(), 55u) << "a new heading every second";
    EXPECT_EQ(p.transform().position(), start);
    EXPECT_FALSE(h.running());
}

TEST(Pedestrian, NextHeadingIsDrawnInsideTheClampedWindowWithoutWrapping)
{
    struct Case {
        float from, low, high;
    };
    // The window is the start plus or minus 30, cut to 0 to 360. From 350 it is 320 to 360, with
    // nothing carried over to 0 to 20; from 5 it is 0 to 35.
    for (Case c : {Case{350, 320, 360}, Case{5, 0, 35}, Case{10, 0, 40}, Case{180, 150, 210}}) {
        CityScene s;
        auto& h = handlerOf(content::makePedestrian(s.rt, {0, 0, 0}));
        float lowest = 360, highest = 0;
        for (int draw = 0; draw < 40; ++draw) {
            // Put back before every draw, so that all 40 come from the same window and do not
            // wander off.
            setHeading(h, c.from);
            int guard = 0;
            // The interval of 1 second is 60 frames; 70 leaves some slack and still ends the loop
            // if no draw comes.
            while (h.currentHeading() == c.from && guard++ < 70)
                s.frames(1);
            const float next = h.currentHeading();
            ASSERT_NE(next, c.from) << "a draw within one interval";
            EXPECT_GE(next, c.low) << "from " << c.from;
            EXPECT_LE(next, c.high) << "from " << c.from;
            lowest = std::min(lowest, next);
            highest = std::max(highest, next);
        }
        // One draw could not show both sides: from 5, only 5 of the window's 35 degrees lie below
        // the start.
        EXPECT_LT(lowest, c.from) << "draws below " << c.from;
        EXPECT_GT(highest, c.from) << "draws above " << c.from;
    }
}

TEST(Pedestrian, RunsWhileTheHeroIsInsideItsVolumeAndSoNeverGetsFarFromIt)
{
    CityScene s;
    GameObject& p = content::makePedestrian(s.rt, {0, 0, 0});
    auto& h = handlerOf(p);
    s.frames(2);
    s.placeHero({6, 0, 0});
    s.run(0.5);
    EXPECT_TRUE(h.running());
    EXPECT_TRUE(p.getComponent<engine::Animator>()->getBool("Run"));
    // Half a second at 5 m/s is 2.5 m at most, so 1 m leaves room for a late start.
    EXPECT_GT(glm::length(p.transform().position()), 1.0f) << "it runs at 5 m/s";

    // The hero stands still: the pedestrian runs about until it leaves the volume, then stands.
    std::set<float> headings;
    float farthest = 0;
    for (int i = 0; i < 30 * 60; ++i) {
        s.frames(1);
        glm::vec3 d = p.transform().position() - s.hero->transform().position();
        // Measured on the ground plane each frame, so a short trip outside the limit cannot slip
        // between samples.
        farthest = std::max(farthest, glm::length(glm::vec2(d.x, d.z)));
        if (i % 60 == 0)
            headings.insert(h.currentHeading());
    }
    EXPECT_LT(farthest, 15.0f + 1.5f + 0.5f) << "notice radius plus the hero's own radius and one step";
    // One heading is noted every 60 frames, 30 in all, of which 25 must differ: it keeps turning
    // while it runs.
    EXPECT_GE(headings.size(), 25u);

    s.placeHero(CityScene::kFar);
    s.run(0.2);
    EXPECT_FALSE(h.running());
    EXPECT_FALSE(p.getComponent<engine::Animator>()->getBool("Run"));
    // Noted only once it has stopped, so the position 3 seconds later can be compared exactly.
    const glm::vec3 stopped = p.transform().position();
    s.run(3.0);
    EXPECT_EQ(p.transform().position(), stopped);
}

TEST(Pedestrian, DeathTwiceCountsOnePersonAndTheFirstRoutineRemovesIt)
{
    CityScene s;
    GameObject& p = content::makePedestrian(s.rt, {0, 0, 0});
    engine::Ref<GameObject> ref(p);
    s.frames(1);
    game::StaticClass::of(s.rt).targetPeople = 5;
    EXPECT_EQ(engine::send(p, "Death"), 1);
    s.run(0.5);
    engine::send(p, "Death");
    EXPECT_EQ(game::StaticClass::of(s.rt).targetPeople, 4);
    // Time since the first call is now 2.9 s, then 2.95 and 3.05 below. A removal counted from the
    // second call would come only at 3.5, so the checks tell the two apart.
    s.run(2.4);
    EXPECT_TRUE(p.getComponent<engine::Animator>()->currentState().isName("Death"));
    s.run(0.05);
    EXPECT_TRUE(ref.valid()) << "still dying at 2.95 s";
    s.run(0.1);
    EXPECT_FALSE(ref.valid()) << "gone 3 s after the first call";
    EXPECT_EQ(s.errors(), 0u);
}

TEST(PoliceOfficer, CalledOnceOutOfPistolRangeStaysThenLeavesFiveSecondsAfterTouchingTheHero)
{
    CityScene s;
    // Slow on purpose: 40 seconds at 0.5 m/s cover at most 20 of the 80 m, so it chases the whole
    // time without coming into pistol range.
    GameObject& o = bareOfficer(s, {0, 0, 0}, 0.5f);
    engine::Ref<GameObject> ref(o);
    s.placeHero({80, 0, 0});
    s.frames(1);
    engine::send(o, "GoTrue");
    // Ten seconds longer than the removal delay, so a removal wrongly started by the call alone
    // would show.
    s.run(40.0);
    ASSERT_TRUE(ref.valid()) << "never in pistol range: the 30 s removal is not scheduled";
    auto& call = *o.getComponent<game::CharacterCall>();
    EXPECT_TRUE(call.going());
    EXPECT_FALSE(o.findChild("Pistol")->activeSelf());
    EXPECT_TRUE(o.getComponent<engine::Animator>()->currentState().isName("Running"));
    EXPECT_LT(o.transform().position().x, 80.0f - 14.0f);
    EXPECT_GT(o.transform().position().x, 10.0f) << "it chased";

    s.placeHero(o.transform().position() + glm::vec3(1.0f, 0, 0));
    s.frames(2);
    EXPECT_TRUE(o.getComponent<engine::AudioSource>()->mute);
    // With the two frames above, this is about 4.88 s after the touch; the next run brings it to
    // 5.08, past the removal.
    s.run(4.85);
    EXPECT_TRUE(ref.valid());
    s.run(0.2);
    EXPECT_FALSE(ref.valid());
}

TEST(PoliceOfficer, InPistolRangeItDrawsFiresAndIsRemovedThirtySecondsLater)
{
    CityScene s;
    GameObject& o = bareOfficer(s, {0, 0, 0}, 6.0f);
    engine::Ref<GameObject> ref(o);
    // Already nearer than the stopping distance of 14, so it can draw without walking first.
    s.placeHero({10, 0, 0});
    s.run(1.5);
    engine::send(o, "GoTrue");
    s.frames(1);
    auto& call = *o.getComponent<game::CharacterCall>();
    EXPECT_TRUE(o.findChild("Pistol")->activeSelf());
    EXPECT_TRUE(call.firing());
    EXPECT_TRUE(o.getComponent<engine::Animator>()->getBool("GunFire"));
    // Filled again so the loss starts from a known value: 10 seconds at 2 % leave 0.8.
    s.health->setFillAmount(1.0f);
    s.run(10.0);
    EXPECT_NEAR(s.health->fillAmount(), 0.8f, 1e-3f) << "2 % of the bar a second";
    // Ten seconds are 600 frames, so more than 500 entries mean a hit in nearly every frame.
    EXPECT_GT(s.rt.log().count("PlayerHitted"), 500u);
    EXPECT_GT(o.getComponent<engine::AudioSource>()->playCount(), 0u) << "the muzzle flash with its shot sound";
    // One frame, 10 s and 19.8 s make about 29.82 s since the call; the last 0.3 s crosses the 30.
    s.run(19.8);
    EXPECT_TRUE(ref.valid());
    s.run(0.3);
    EXPECT_FALSE(ref.valid());
}

TEST(PoliceOfficer, EverySecondCallKillsAddingStarsAndTheDeadStopRunning)
{
    CityScene s;
    GameObject& o = bareOfficer(s, {0, 0, 0}, 6.0f);
    engine::Ref<GameObject> ref(o);
    s.placeHero({60, 0, 0});
    s.frames(1);
    engine::send(o, "GoTrue");
    s.run(1.0);
    // The first call only starts the chase and adds no stars. The second and third each add 0.04:
    // 0.5, 0.54, 0.58.
    EXPECT_FLOAT_EQ(s.stars->fillAmount(), 0.5f);
    engine::send(o, "GoTrue");
    EXPECT_FLOAT_EQ(s.stars->fillAmount(), 0.54f);
    s.run(0.5);
    engine::send(o, "GoTrue");
    EXPECT_FLOAT_EQ(s.stars->fillAmount(), 0.58f);
    const glm::vec3 fell = o.transform().position();
    s.run(1.0);
    EXPECT_TRUE(o.getComponent<engine::Animator>()->currentState().isName("Death"));
    // Alive it could run up to 6 m in this second; less than 1 m means the chase has ended.
    EXPECT_LT(glm::distance(o.transform().position(), fell), 1.0f);
    // Now 1.9 s after the first kill, and 2.1 s after the next run. The third call came half a
    // second later, so a removal it had restarted would not be due before 2.5.
    s.run(0.4);
    EXPECT_TRUE(ref.valid());
    s.run(0.2);
    EXPECT_FALSE(ref.valid()) << "2 s after the first kill";
}
