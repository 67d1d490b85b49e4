// A trigger that names a tag deals with objects of that tag alone, on both sides of the pair, whatever the
// physics passes over meanwhile; a tag taken or dropped in place is seen as an arrival or a departure.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/Trace.h"
#include "tests/support/TriggerLog.h"

using namespace engine;

namespace {

using testing_support::TriggerLog;

// Balls of 1 m radius: 1.2 m apart on two axes they touch, 1.6 m apart their bounds still overlap but they do not.
constexpr glm::vec3 kTouching{1.2f, 1.2f, 0.0f};
constexpr glm::vec3 kApart{1.6f, 1.6f, 0.0f};
constexpr glm::vec3 kFar{20.0f, 0.0f, 0.0f};

struct Stage {
    Runtime rt{testing_support::quietOptions()};
    GameObject* zone = nullptr;  // a trigger ball naming "Player", on a kinematic body: it meets everything
    GameObject* other = nullptr; // what passes by, its log on it
    TriggerLog* zoneLog = nullptr;
    TriggerLog* otherLog = nullptr;
    void run(int steps = 5)
    {
        for (int i = 0; i < steps; ++i)
            rt.frame(0.02f);
    }
    void makeZone()
    {
        zone = &rt.createObject("zone");
        auto& range = zone->addComponent<SphereCollider>(1.0f);
        range.setIsTrigger(true);
        range.setReportedTag("Player");
        zone->addComponent<Rigidbody>(1.0f).setIsKinematic(true);
        zoneLog = &zone->addComponent<TriggerLog>();
    }
    void place(glm::vec3 at)
    {
        other->transform().setPosition(at);
        run();
    }
};

GameObject& ball(Stage& s, const char* tag, GameObject* parent = nullptr, glm::vec3 at = glm::vec3(0.0f))
{
    GameObject& b = s.rt.createObject("ball", parent);
    b.transform().setLocalPosition(at);
    b.addComponent<SphereCollider>(1.0f);
    if (*tag)
        b.setTag(tag);
    return b;
}

void untaggedBall(Stage& s) { s.other = &ball(s, ""); }
void playerBall(Stage& s) { s.other = &ball(s, "Player"); }
void untaggedTrigger(Stage& s)
{
    untaggedBall(s);
    s.other->getComponent<SphereCollider>()->setIsTrigger(true);
}
void playerTrigger(Stage& s)
{
    playerBall(s);
    s.other->getComponent<SphereCollider>()->setIsTrigger(true);
}
// A body of two balls side by side under an untagged root; `tag` goes on the first.
void twoPartBody(Stage& s, const char* tag)
{
    s.other = &s.rt.createObject("body");
    s.other->addComponent<Rigidbody>(1.0f).setIsKinematic(true);
    ball(s, tag, s.other);
    ball(s, "", s.other, glm::vec3(0, 0, 3.0f));
}

} // namespace

TEST(TriggerTags, OnlyTheNamedTagEntersAndLeavesForEitherSide)
{
    struct Case {
        const char* name;
        std::function<void(Stage&)> make;
        int heard; // 1: each side hears both visits
    };
    const Case cases[] = {
        {"an untagged ball", untaggedBall, 0},
        {"a ball tagged Player", playerBall, 1},
        {"an untagged trigger", untaggedTrigger, 0},
        {"a trigger tagged Player", playerTrigger, 1},
        {"a body whose parts are untagged", [](Stage& s) { twoPartBody(s, ""); }, 0},
        {"a body with one part tagged Player", [](Stage& s) { twoPartBody(s, "Player"); }, 1},
    };
    for (const Case& c : cases)
        for (bool passOver : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (passOver ? "" : ", every pair looked at"));
            Stage s;
            s.rt.service<PhysicsWorld>().setPassOverUnheard(passOver);
            s.makeZone();
            c.make(s);
            s.otherLog = &s.other->addComponent<TriggerLog>();
            // Met first touching, then apart, then touching again.
            for (glm::vec3 at : {kFar, kTouching, kApart, kTouching, kFar})
                s.place(at);
            for (const TriggerLog* log : {s.zoneLog, s.otherLog}) {
                EXPECT_EQ(log->enters, 2 * c.heard);
                EXPECT_EQ(log->exits, 2 * c.heard);
            }
        }
}

TEST(TriggerTags, ATagTakenOrDroppedInPlaceCountsWhereTheShapesStandNow)
{
    struct Case {
        const char* name;
        glm::vec3 from, to; // moved while untagged; tagged once at rest at `to`, then untagged again
        int enters;
    };
    const Case cases[] = {
        {"came in unheard", kApart, kTouching, 1},
        {"left unheard", kTouching, kApart, 0},
        {"stayed in unheard", kTouching, kTouching, 1},
        {"stayed out unheard", kApart, kApart, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        s.makeZone();
        untaggedBall(s);
        s.place(c.from);
        s.place(c.to);
        s.run(10); // both at rest: the pair goes quiet
        s.other->setTag("Player");
        s.run();
        EXPECT_EQ(s.zoneLog->enters, c.enters);
        EXPECT_EQ(s.zoneLog->exits, 0);
        s.other->setTag("Untagged");
        s.run();
        EXPECT_EQ(s.zoneLog->exits, c.enters) << "it drops out of the zone's notice";
    }
}
